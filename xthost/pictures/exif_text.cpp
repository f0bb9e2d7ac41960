/*
 * Turns a JPEG's EXIF data into text by walking libexif's directories in order. ExifText hands one
 * Lines object to AddEntry for each entry, and the text grows there across all directories.
 */
#include "xthost/pictures/exif_text.h"

#include <libexif/exif-data.h>

#include <memory>

namespace xthost {

namespace {

struct ExifDataReleaser {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// State shared with the C callback: ifd must be set before each directory is walked, because a
// tag's title depends on it.
struct Lines {
    std::string text;
    ExifIfd ifd = EXIF_IFD_0;
};

void AddEntry(ExifEntry* entry, void* userData) {
    auto* lines = static_cast<Lines*>(userData);
    const char* title = exif_tag_get_title_in_ifd(entry->tag, lines->ifd);
    char value[1024] = {};
    exif_entry_get_value(entry, value, sizeof value);
    value[sizeof value - 1] = '\0';
    // Entries without a known title or a printable value are left out; if none remain, ExifText
    // returns nothing.
    if (title == nullptr || value[0] == '\0') return;
    lines->text += title;
    lines->text += ": ";
    lines->text += value;
    lines->text += '\n';
}

}  // namespace

std::optional<std::string> ExifText(PictureBytes bytes) {
    // libexif finds the EXIF segment of a JPEG; other files have none for it.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    const std::unique_ptr<ExifData, ExifDataReleaser> data(
        exif_data_new_from_data(bytes.data(), static_cast<unsigned int>(bytes.size())));
    if (!data) return std::nullopt;
    Lines lines;
    for (int ifd = EXIF_IFD_0; ifd < EXIF_IFD_COUNT; ++ifd) {
        if (data->ifd[ifd] == nullptr) continue;
        lines.ifd = static_cast<ExifIfd>(ifd);
        exif_content_foreach_entry(data->ifd[ifd], AddEntry, &lines);
    }
    if (lines.text.empty()) return std::nullopt;
    return lines.text;
}

}  // namespace xthost
