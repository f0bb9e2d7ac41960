// The directory browser's columns: titles and the text of an item's cell,
// as a host of version 20.3 numbers them. xthost has one data window and
// fills the columns it knows; every other column does not exist here.
#include <algorithm>
#include <array>
#include <string>

#include "xthost/functions/xwf_support.h"

using namespace xthost;

namespace {

struct Column {
    std::uint16_t index;
    const char16_t* title;
};
constexpr std::array<Column, 5> kColumns = {{
    {4, u"Name"},
    {7, u"Ext."},
    {8, u"Type"},
    {44, u"File count"},
    {57, u"Metadata"},
}};

// Window 0 is the active snapshot's, in the GUI's language (English here);
// 65535 asks for the fixed English title; 1 is the one data window.
constexpr std::uint16_t kGuiLanguage = 0;
constexpr std::uint16_t kFirstWindow = 1;
constexpr std::uint16_t kFixedEnglish = 65535;
// The host writes titles into a buffer of at least this many units.
constexpr std::size_t kTitleUnits = 128;

// XWF_GetCellText's results.
constexpr std::int32_t kUnknownColumn = -1;
constexpr std::int32_t kTextError = -2;

const Column* FindColumn(std::uint16_t index) {
    const auto found = std::find_if(kColumns.begin(), kColumns.end(),
                                    [index](const Column& column) { return column.index == index; });
    return found != kColumns.end() ? &*found : nullptr;
}

std::u16string_view Extension(std::u16string_view name) {
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

// The cell as the browser would show it; false when the item has no such
// text (an unknown item).
bool CellText(Volume& volume, std::int32_t itemId, std::uint16_t column, std::u16string& text) {
    const Item* item = volume.Snapshot().Find(itemId);
    if (item == nullptr) return false;
    switch (column) {
        case 4: text = item->name; return true;
        case 7: text = item->IsDirectory() ? std::u16string_view{} : Extension(item->name); return true;
        case 8: {
            if (const Annotations::TypeNote* set = volume.Notes().TypeOf(itemId)) {
                text = set->description;
                return true;
            }
            const FileType* detected = Host::Instance().TypeOf(volume, itemId);
            if (detected != nullptr) text = detected->description;
            return true;
        }
        case 44: {
            // Only folders have a count; a file's cell is empty.
            if (!item->IsDirectory()) return true;
            const std::string count = std::to_string(volume.Snapshot().FileCount(itemId));
            text.assign(count.begin(), count.end());
            return true;
        }
        case 57:
            if (const char16_t* metadata = XWF_GetExtractedMetadata(itemId)) text = metadata;
            return true;
        default: return false;
    }
}

}  // namespace

XwfBool XWF_GetColumnTitle(std::uint16_t windowNumber, std::uint16_t columnIndex, char16_t* buffer) {
    return Guarded<XwfBool>(0, [&]() -> XwfBool {
        if (buffer == nullptr) return 0;
        if (windowNumber != kGuiLanguage && windowNumber != kFirstWindow && windowNumber != kFixedEnglish) return 0;
        const Column* column = FindColumn(columnIndex);
        if (column == nullptr) return 0;
        const std::u16string_view title = column->title;
        const std::size_t length = std::min(title.size(), kTitleUnits - 1);
        std::copy_n(title.data(), length, buffer);
        buffer[length] = u'\0';
        return 1;
    });
}

// The text's length in units (as written, without its NUL), -1 for a column
// this host does not have, -2 when the item's text cannot be had. At most
// `bufferUnits` units are written, the NUL among them.
std::int32_t XWF_GetCellText(std::int32_t itemId, void*, std::uint32_t, std::uint16_t columnIndex, char16_t* buffer,
                             std::uint32_t bufferUnits) {
    return Guarded<std::int32_t>(kTextError, [&]() -> std::int32_t {
        if (FindColumn(columnIndex) == nullptr) return kUnknownColumn;
        Volume* volume = CurrentVolume();
        std::u16string text;
        if (volume == nullptr || buffer == nullptr || bufferUnits == 0 ||
            !CellText(*volume, itemId, columnIndex, text))
            return kTextError;
        const std::size_t length = std::min<std::size_t>(text.size(), bufferUnits - 1);
        std::copy_n(text.data(), length, buffer);
        buffer[length] = u'\0';
        return static_cast<std::int32_t>(length);
    });
}
