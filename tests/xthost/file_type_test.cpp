// File types detected by libmagic, in the host's words, and their status
// against the name's extension.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xthost/evidence/file_type.h"
#include "xthost/text.h"

namespace xthost {
namespace {

const std::string kJpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
const std::string kPng("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00", 29);
const std::string kPdf("%PDF-1.4\n%\xe2\xe3\n1 0 obj\n", 20);
const std::string kGzip(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\xe7\x02\x00\x20\x30\x3a\x36\x06\x00\x00\x00", 26);
const std::string kCsv = "name,age,city\nann,3,x\nbob,4,y\n";
const std::string kNoise("\x93\x1c\x05\xf1\x7e\x00\xaa\xd4\x3b\x81\x02\xee\x10\x7f\xc3\x59", 16);

struct Case {
    std::string name;
    std::string data;
    std::int32_t status;
    std::string description;
    std::string category;
};

TEST(FileType, DetectsFromTheDataAndComparesWithTheExtension) {
    const FileTypeDetector detector;
    ASSERT_TRUE(detector.Ready());
    const std::vector<Case> cases = {
        {"photo.jpg", kJpeg, type_status::kConfirmed, "JPEG", "Pictures"},
        {"PHOTO.JPEG", kJpeg, type_status::kConfirmed, "JPEG", "Pictures"},
        {"photo.png", kJpeg, type_status::kMismatch, "JPEG", "Pictures"},
        {"photo", kJpeg, type_status::kNewlyIdentified, "JPEG", "Pictures"},
        {"icon.png", kPng, type_status::kConfirmed, "PNG", "Pictures"},
        {"report.pdf", kPdf, type_status::kConfirmed, "PDF", "Documents"},
        {"report.doc", kPdf, type_status::kMismatch, "PDF", "Documents"},
        {"notes.gz", kGzip, type_status::kConfirmed, "GZip", "Archives/Backup"},
        {"table.csv", kCsv, type_status::kConfirmed, "Comma-separated values", "Text"},
        // libmagic lists no extensions for CSV: another one is not confirmed.
        {"table.txt", kCsv, type_status::kNotConfirmed, "Comma-separated values", "Text"},
        {"blob.jpg", kNoise, type_status::kTotallyUnknown, "", "Other/unknown type"},
        {"empty.jpg", "", type_status::kTooSmall, "", "Other/unknown type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileType type =
            detector.Detect(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size(), ToUtf16(c.name));
        EXPECT_EQ(type.status, c.status);
        EXPECT_EQ(ToUtf8(type.description), c.description);
        EXPECT_EQ(ToUtf8(type.category), c.category);
    }
}

}  // namespace
}  // namespace xthost
