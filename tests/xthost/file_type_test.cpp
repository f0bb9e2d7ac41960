// File types detected by the MIME database's signatures and libmagic's tests
// of text, in the host's words, and their status against the name's
// extension.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "xthost/evidence/file_type.h"
#include "xthost/evidence/mime_database.h"
#include "xthost/text.h"

namespace xthost {
namespace {

// Passes small in-memory samples under chosen file names to a FileTypeDetector and checks the
// status, description and category it returns. The first two tests share the samples and the row
// type, and each needs the detector to be ready before its table runs. The same bytes recur under
// different names, which separates what the data decides from what the extension decides. The last
// test builds a MimeDatabase from strings, so its answers do not depend on the database installed
// on the machine.
const std::string kJpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
// The length is given because the literal holds zero bytes, and a string built from the pointer
// alone would end at the first one. It must be changed together with the bytes. A hex escape also
// swallows any hex digit after it, which is why kElf splits its literal between \x7f and the E.
const std::string kPng("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00", 29);
const std::string kPdf("%PDF-1.4\n%\xe2\xe3\n1 0 obj\n", 20);
const std::string kGzip(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\xe7\x02\x00\x20\x30\x3a\x36\x06\x00\x00\x00", 26);
// Each line has three fields. Keep the counts equal when editing, since libmagic takes text for
// CSV by its regular number of fields.
const std::string kCsv = "name,age,city\nann,3,x\nbob,4,y\n";
// Must match no signature and not pass for text, because the rows that use it expect no type to be
// found.
const std::string kNoise("\x93\x1c\x05\xf1\x7e\x00\xaa\xd4\x3b\x81\x02\xee\x10\x7f\xc3\x59", 16);

// The name is only handed to the detector; no such file is opened. Description and category are
// held as UTF-8 and compared after the detector's UTF-16 is converted.
struct Case {
    std::string name;
    std::string data;
    std::int32_t status;
    std::string description;
    std::string category;
};

TEST(FileType, DetectsFromTheDataAndComparesWithTheExtension) {
    const FileTypeDetector detector;
    // ASSERT leaves the test here, since without a ready detector the rows below would fail
    // without telling anything about detection.
    ASSERT_TRUE(detector.Ready());
    // The last two rows have a .jpg name but no detected type. The extension is not taken as a
    // substitute: the description stays empty, and the status tells unrecognised data from data
    // too short to test.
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
        // CSV is a kind of plain text, whose extension fits it.
        {"table.txt", kCsv, type_status::kConfirmed, "Comma-separated values", "Text"},
        {"blob.jpg", kNoise, type_status::kTotallyUnknown, "", "Other/unknown type"},
        {"empty.jpg", "", type_status::kTooSmall, "", "Other/unknown type"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to each failure in this pass of the loop, so the checks below need
        // no message of their own.
        SCOPED_TRACE(c.name);
        const FileType type =
            detector.Detect(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size(), ToUtf16(c.name));
        EXPECT_EQ(type.status, c.status);
        EXPECT_EQ(ToUtf8(type.description), c.description);
        EXPECT_EQ(ToUtf8(type.category), c.category);
    }
}

const std::string kZip(
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\xc0\x25\x92\x5d\xac\x2a\x93\xd8\x02\x00\x00\x00\x02\x00\x00"
    "\x00\x05\x00\x00\x00\x61\x2e\x74\x78\x74\x68\x69\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\xc0"
    "\x25\x92\x5d\xac\x2a\x93\xd8\x02\x00\x00\x00\x02\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x80\x01\x00\x00\x00\x00\x61\x2e\x74\x78\x74\x50\x4b\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00"
    "\x33\x00\x00\x00\x25\x00\x00\x00\x00\x00",
    110);
// An x86-64 executable's ELF header.
const std::string kElf(
    "\x7f""ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x3e\x00\x01\x00\x00\x00\x00\x10\x40\x00"
    "\x00\x00\x00\x00\x40\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x40\x00"
    "\x38\x00\x00\x00\x40\x00\x00\x00\x00\x00",
    64);
// Holds a comma but is a single line, and the rows expect plain text for it, even under the name
// table.csv.
const std::string kText = "Dear diary, today nothing happened.\n";
// A word-processing document of the Office Open XML kind: a ZIP whose
// first entries are the package's content types and relationships.
const std::string kDocx(
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00\x21\x50\xc7\x1c\x17\x3c\x0a\x00\x00\x00\x08\x00\x00"
    "\x00\x13\x00\x00\x00\x5b\x43\x6f\x6e\x74\x65\x6e\x74\x5f\x54\x79\x70\x65\x73\x5d\x2e\x78\x6d\x6c\xb3"
    "\x09\xa9\x2c\x48\x2d\xd6\xb7\x03\x00\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00\x21\x50\x1d\x47"
    "\xfc\x27\x06\x00\x00\x00\x04\x00\x00\x00\x0b\x00\x00\x00\x5f\x72\x65\x6c\x73\x2f\x2e\x72\x65\x6c\x73"
    "\xb3\x09\xd2\xb7\x03\x00\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00\x21\x50\x16\xc3\x7a\x19\x06"
    "\x00\x00\x00\x04\x00\x00\x00\x11\x00\x00\x00\x77\x6f\x72\x64\x2f\x64\x6f\x63\x75\x6d\x65\x6e\x74\x2e"
    "\x78\x6d\x6c\xb3\x29\xd7\xb7\x03\x00\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x08\x00\x00\x00\x21\x50"
    "\xc7\x1c\x17\x3c\x0a\x00\x00\x00\x08\x00\x00\x00\x13\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80"
    "\x01\x00\x00\x00\x00\x5b\x43\x6f\x6e\x74\x65\x6e\x74\x5f\x54\x79\x70\x65\x73\x5d\x2e\x78\x6d\x6c\x50"
    "\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x08\x00\x00\x00\x21\x50\x1d\x47\xfc\x27\x06\x00\x00\x00\x04\x00"
    "\x00\x00\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x3b\x00\x00\x00\x5f\x72\x65\x6c\x73"
    "\x2f\x2e\x72\x65\x6c\x73\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x08\x00\x00\x00\x21\x50\x16\xc3\x7a"
    "\x19\x06\x00\x00\x00\x04\x00\x00\x00\x11\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x6a\x00"
    "\x00\x00\x77\x6f\x72\x64\x2f\x64\x6f\x63\x75\x6d\x65\x6e\x74\x2e\x78\x6d\x6c\x50\x4b\x05\x06\x00\x00"
    "\x00\x00\x03\x00\x03\x00\xb9\x00\x00\x00\x9f\x00\x00\x00\x00\x00",
    366);

// Data whose name hides what it is: an extension that another known type
// claims is a mismatch; a name without one, or with one that no type
// claims, cannot be compared.
TEST(FileType, NamesDisguisesByTheExtensionsOfTheSystemsMimeDatabase) {
    // The statuses below rest on which extensions the system's MIME database knows. The extension
    // qqzx must stay one that no type claims, or its row would no longer give kNotConfirmed.
    const FileTypeDetector detector;
    ASSERT_TRUE(detector.Ready());
    // An extension can refine the result when it names a kind of the detected type: kDocx is Word
    // as letter.docx, but ZIP as letter.zip and as letter.png. Kinship counts in both directions,
    // so plain text named table.csv is confirmed, though its description stays "Plain text". Noise
    // gets the same status with and without an extension, as there is no detected type to compare.
    const std::vector<Case> cases = {
        {"vacation.png", kZip, type_status::kMismatch, "ZIP", "Archives/Backup"},
        {"tool.pdf", kElf, type_status::kMismatch, "ELF executable", "Programs"},
        {"notes.jpg", kText, type_status::kMismatch, "Plain text", "Text"},
        // Text is no kind of executable, though the database has scripts as such.
        {"tool.py", kElf, type_status::kMismatch, "ELF executable", "Programs"},
        {"vacation", kZip, type_status::kNewlyIdentified, "ZIP", "Archives/Backup"},
        {"tool", kElf, type_status::kNewlyIdentified, "ELF executable", "Programs"},
        {"vacation.qqzx", kZip, type_status::kNotConfirmed, "ZIP", "Archives/Backup"},
        // ".bin" claims no type in particular.
        {"vacation.bin", kZip, type_status::kNotConfirmed, "ZIP", "Archives/Backup"},
        {"vacation.ZIP", kZip, type_status::kConfirmed, "ZIP", "Archives/Backup"},
        // A script's extension on an executable: the database has scripts
        // as kinds of executables, but text is no kind of binary data.
        {"tool.sh", kElf, type_status::kMismatch, "ELF executable", "Programs"},
        // The signature says ZIP; the extension names the kind of ZIP.
        {"letter.docx", kDocx, type_status::kConfirmed, "Microsoft Word 2007+", "Documents"},
        {"letter.zip", kDocx, type_status::kConfirmed, "ZIP", "Archives/Backup"},
        {"letter.png", kDocx, type_status::kMismatch, "ZIP", "Archives/Backup"},
        {"notes.log", kText, type_status::kConfirmed, "Plain text", "Text"},
        {"table.csv", kText, type_status::kConfirmed, "Plain text", "Text"},
        {"unknown.png", kNoise, type_status::kTotallyUnknown, "", "Other/unknown type"},
        {"unknown", kNoise, type_status::kTotallyUnknown, "", "Other/unknown type"},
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

// Lookups combine the four sources: extensions come from the glob and MIME type lists, other names
// from the aliases, and kinship from the subclasses.
TEST(MimeDatabase, ReadsExtensionsAliasesAndKindsFromItsFiles) {
    // Fields are weight, type, pattern and optional flags. Only patterns of the form *.ext give an
    // extension here, so README* and *.tar.gz are present to be passed over.
    std::istringstream globs2("# comment\n50:image/png:*.png\n50:text/x-csrc:*.c:cs\n50:text/x-readme:README*\n"
                              "50:application/x-compressed-tar:*.tar.gz\n50:application/zip:*.zip\n"
                              "50:application/vnd.oasis.opendocument.text:*.odt\n");
    // The alias comes first and the canonical name second.
    std::istringstream aliases("text/x-c text/x-csrc\n");
    // The kind comes first and the type it belongs to second, so an OpenDocument text is a kind of
    // ZIP.
    std::istringstream subclasses("application/vnd.oasis.opendocument.text application/zip\ntext/x-csrc text/plain\n");
    // One type may list several extensions. The lookup of "text" below can be answered from this
    // list alone, as no glob has it.
    std::istringstream mimeTypes("# comment\nimage/png png\napplication/pdf pdf\ntext/plain txt text\n");
    // The arguments share one type, so the compiler would not notice two of them swapped.
    const MimeDatabase database(globs2, aliases, subclasses, mimeTypes);
    // Both lists give image/png for png, and the set holds it once. The upper-case query finds the
    // lower-case pattern.
    EXPECT_EQ(database.TypesOfExtension("PNG"), std::set<std::string>{"image/png"});
    EXPECT_EQ(database.TypesOfExtension("c"), std::set<std::string>{"text/x-csrc"});
    EXPECT_EQ(database.TypesOfExtension("text"), std::set<std::string>{"text/plain"});
    EXPECT_TRUE(database.TypesOfExtension("gz").empty()) << "only the last part of a name is an extension";
    EXPECT_TRUE(database.TypesOfExtension("readme").empty());
    EXPECT_EQ(database.Canonical("text/x-c"), "text/x-csrc");
    // An alias counts as known, although only its canonical name has a pattern.
    EXPECT_TRUE(database.Knows("text/x-c"));
    EXPECT_FALSE(database.Knows("application/x-never-heard-of"));
    // The more general type is the first argument here and the second one in the next check, so
    // the order must not matter.
    EXPECT_TRUE(database.Related("application/zip", "application/vnd.oasis.opendocument.text"));
    // Takes two steps: the alias text/x-c leads to text/x-csrc, which the subclasses place under
    // text/plain.
    EXPECT_TRUE(database.Related("text/x-c", "text/plain"));
    EXPECT_TRUE(database.Related("text/x-unlisted", "text/plain")) << "every text type is a kind of plain text";
    EXPECT_FALSE(database.Related("image/png", "application/zip"));
    // Both are kinds of text/plain, text/csv by the rule for text types since no list names it. A
    // shared parent must not be enough, or any two text types would confirm each other.
    EXPECT_FALSE(database.Related("text/x-csrc", "text/csv")) << "two kinds of one type are not each other's";
}

}  // namespace
}  // namespace xthost
