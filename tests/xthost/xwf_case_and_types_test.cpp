// The host functions beyond those Quillon's original module called, on the
// sample volume: detected and set file types, information values, finding
// items, metadata, hash values, search terms, the case, its evidence object
// and the examiner's input.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/xthost/captured_host_errors.h"
#include "tests/xthost/sample_evidence.h"
#include "xthost/evidence/file_type.h"
#include "xthost/evidence/item.h"
#include "xthost/functions/xwf_functions.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"

namespace xthost_test {
namespace {

using xthost::ToUtf8;

// These flags lie above the low 16 bits, which carry the buffer's size, so flag and size travel in
// one argument: kDescription | 100 asks for the description in at most 100 units. The first two
// choose which text is written; kConsistency adds to the result instead.
constexpr std::uint32_t kDescription = 0x20000000;
constexpr std::uint32_t kCategory = 0x40000000;
constexpr std::uint32_t kConsistency = 0x80000000;

// Each test gets its own attached sample. Values set on Host::Instance() are not part of the
// fixture and outlive it, so a test that sets them has to put them back.
class MoreHostFunctions : public ::testing::Test {
protected:
    AttachedEvidence sample{"sample.img"};
};

// Asks for one text of an item's type. The buffer is filled with '#' first, so a host that wrote
// nothing ("<untouched>") can be told from one that wrote an empty text (""). The units must fit
// in 16 bits, or they would run into the flags.
std::string TypeText(std::int32_t id, std::uint32_t what, std::uint32_t units = 100) {
    std::vector<char16_t> buffer(units + 1, u'#');
    XWF_GetItemType(id, buffer.data(), what | units);
    return buffer[0] == u'#' ? "<untouched>" : ToUtf8(buffer.data());
}

// An empty description or category means that the host wrote an empty text, not that it left the
// buffer alone.
struct TypeCase {
    std::u16string path;
    std::int32_t status;
    std::string description;
    std::string category;
};

TEST_F(MoreHostFunctions, ItemTypesAreDetectedFromTheData) {
    namespace status = xthost::type_status;
    // The texts follow the data and not the name: holiday.jpg is reported as text, and only its
    // status tells of the wrong extension. A file without data still gets the category
    // "Other/unknown type", while a directory gets an empty one.
    const std::vector<TypeCase> cases = {
        {u"/Pictures/photo.jpg", status::kConfirmed, "JPEG", "Pictures"},
        {u"/Pictures/diagram.png", status::kConfirmed, "PNG", "Pictures"},
        // Text named as a picture: ".jpg" is the extension of another known type.
        {u"/Pictures/holiday.jpg", status::kMismatch, "Plain text", "Text"},
        {u"/Archive/backup.zip", status::kConfirmed, "ZIP", "Archives/Backup"},
        {u"/Documents/notes.txt", status::kConfirmed, "Plain text", "Text"},
        {u"/empty.txt", status::kTooSmall, "", "Other/unknown type"},
        {u"/Documents", status::kNotVerified, "", ""},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        const std::int32_t id = IdOf(c.path);
        // Without a valid ID the checks below would only show how an unknown item is answered.
        ASSERT_GE(id, 0);
        EXPECT_EQ(XWF_GetItemType(id, nullptr, 0), c.status);
        EXPECT_EQ(TypeText(id, kDescription), c.description);
        EXPECT_EQ(TypeText(id, kCategory), c.category);
    }
    // Without a flag nothing is written; a small buffer cuts the text.
    EXPECT_EQ(TypeText(IdOf(u"/Pictures/photo.jpg"), 0), "<untouched>");
    // Three units hold two letters and the NUL, so "JPEG" comes back as "JP".
    EXPECT_EQ(TypeText(IdOf(u"/Pictures/photo.jpg"), kDescription, 3), "JP");
    // The size is the low 16 bits only: bits above are no part of it.
    EXPECT_EQ(TypeText(IdOf(u"/Pictures/photo.jpg"), kDescription | 0x10000, 3), "JP");
    EXPECT_EQ(XWF_GetItemType(99999, nullptr, 0), -1);
}

// The file system's own files are never checked against signatures, which
// they can resemble (an up-case table starts as a Targa picture does); the
// files beside them are.
TEST(FileSystemMetadataTypes, AreNotVerifiedAndNeverPictures) {
    namespace status = xthost::type_status;
    // The image is part of the row because the cases come from two file systems.
    struct Case {
        const char* image;
        std::u16string path;
        std::int32_t status;
        std::string category;
    };
    // Each image also has an ordinary text file that must be recognised, so that leaving out the
    // whole volume would not pass. The $UpCase:$Info row covers a named stream, listed as a child
    // of its file.
    const std::vector<Case> cases = {
        {"sample-ntfs.img", u"/$UpCase", status::kNotVerified, "Other/unknown type"},
        {"sample-ntfs.img", u"/$UpCase/$UpCase:$Info", status::kNotVerified, "Other/unknown type"},
        {"sample-ntfs.img", u"/$MFT", status::kNotVerified, "Other/unknown type"},
        {"sample-ntfs.img", u"/$Bitmap", status::kNotVerified, "Other/unknown type"},
        {"sample-ntfs.img", u"/$Extend/$Quota", status::kNotVerified, "Other/unknown type"},
        {"sample-ntfs.img", u"/report.txt", status::kConfirmed, "Text"},
        {"sample-exfat.img", u"/$UPCASE_TABLE", status::kNotVerified, "Other/unknown type"},
        {"sample-exfat.img", u"/$ALLOC_BITMAP", status::kNotVerified, "Other/unknown type"},
        {"sample-exfat.img", u"/readme.txt", status::kConfirmed, "Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + ToUtf8(c.path));
        // The evidence is attached before IdOf looks up the path, and is destroyed at the end of
        // each pass, before the next image is attached.
        AttachedEvidence evidence{c.image};
        const std::int32_t id = IdOf(c.path);
        ASSERT_GE(id, 0);
        EXPECT_EQ(XWF_GetItemType(id, nullptr, 0), c.status);
        EXPECT_EQ(TypeText(id, kCategory), c.category);
        // The description follows from the status: a file left unverified has none, and the
        // verified rows are all plain text.
        EXPECT_EQ(TypeText(id, kDescription), c.status == status::kNotVerified ? "" : "Plain text");
    }
}

// A consistency of 1 is expected where a type was recognised from the data, and 0 where there was
// nothing to recognise, as in an empty file or a directory.
struct ConsistencyCase {
    std::u16string path;
    std::int32_t consistency;  // in bits 8 to 15
};

TEST_F(MoreHostFunctions, FileFormatConsistencyIsOkWhereTheDataWasRecognised) {
    namespace status = xthost::type_status;
    const std::vector<ConsistencyCase> cases = {
        {u"/Pictures/photo.jpg", 1},
        {u"/Archive/backup.zip", 1},
        // Recognised as text, though not as what the name says.
        {u"/Pictures/holiday.jpg", 1},
        {u"/empty.txt", 0},
        {u"/Documents", 0},
    };
    for (const ConsistencyCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        const std::int32_t id = IdOf(c.path);
        // The status without the flag is the baseline, so this test does not depend on which
        // status each file has.
        const std::int32_t plain = XWF_GetItemType(id, nullptr, 0);
        // The status stays in the low byte; the text flags still work.
        EXPECT_EQ(XWF_GetItemType(id, nullptr, kConsistency), plain | c.consistency << 8);
        std::array<char16_t, 100> buffer{};
        // Three things share the argument here: the consistency flag, the description flag and a
        // size of 100 units. The result must be the same as without a buffer.
        EXPECT_EQ(XWF_GetItemType(id, buffer.data(), kConsistency | kDescription | 100), plain | c.consistency << 8);
        EXPECT_EQ(ToUtf8(buffer.data()), TypeText(id, kDescription));
    }
    // For an unknown item the error comes back as it is, with no consistency bits mixed in.
    EXPECT_EQ(XWF_GetItemType(99999, nullptr, kConsistency), status::kError);
}

// Setting and reading number the statuses differently, so a value that was set can't be compared
// directly with the one read back.
struct SetStatusCase {
    std::int32_t set;   // in XWF_SetItemType's legend
    std::int32_t read;  // in XWF_GetItemType's
};

// Each setting replaces the one before it on the same item. The refused calls at the end must
// leave the last accepted setting in place.
TEST_F(MoreHostFunctions, SetTypeReplacesTheDetectedOneAndReadsInTheReadLegend) {
    namespace status = xthost::type_status;
    const std::int32_t holiday = IdOf(u"/Pictures/holiday.jpg");
    // The two legends do not map one to one: 3 and 40 both read back as a mismatch. The lowest
    // value that can be set is -1.
    const std::vector<SetStatusCase> cases = {
        {-1, status::kTooSmall},    {0, status::kTotallyUnknown}, {1, status::kNotConfirmed},
        {2, status::kConfirmed},    {3, status::kMismatch},       {40, status::kMismatch},
    };
    for (const SetStatusCase& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_NE(XWF_SetItemType(holiday, u"Text, misnamed", c.set), 0);
        EXPECT_EQ(XWF_GetItemType(holiday, nullptr, 0), c.read);
    }
    EXPECT_EQ(TypeText(holiday, kDescription), "Text, misnamed");
    EXPECT_EQ(TypeText(holiday, kCategory), "Text");
    // The setting legend has nothing below -1; an unknown item fails too.
    EXPECT_EQ(XWF_SetItemType(holiday, u"x", -2), 0);
    EXPECT_EQ(XWF_SetItemType(99999, u"x", 1), 0);
    // The text "x" of the refused call must not have replaced the description.
    EXPECT_EQ(TypeText(holiday, kDescription), "Text, misnamed");
    // Six accepted settings of one item leave one entry, and the refused calls added none.
    EXPECT_EQ(sample.evidence->Volumes()[0]->Notes().Types().size(), 1u);
}

TEST_F(MoreHostFunctions, InformationValuesThatMayBeSetAreKept) {
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    std::int32_t found = 0;
    // The flags that the evidence gives are kept as the baseline, and later checks compare against
    // them plus the bits set here, whatever they are.
    const std::int64_t flags = XWF_GetItemInformation(notes, 3, &found);
    namespace flag = xthost::item_flag;
    // Flags are set through 64 and cleared through 65, bit by bit.
    EXPECT_EQ(XWF_SetItemInformation(notes, 64, flag::kTagged | flag::kViewed), 1);
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &found), flags | flag::kTagged | flag::kViewed);
    EXPECT_EQ(XWF_SetItemInformation(notes, 64, flag::kHiddenByExaminer), 1);
    // One call clears two bits that were set by different calls. The tag is not named in it and
    // must stay.
    EXPECT_EQ(XWF_SetItemInformation(notes, 65, flag::kViewed | flag::kHiddenByExaminer), 1);
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &found), flags | flag::kTagged);
    // A bit that the evidence decides (directory, FAT timestamps) refuses
    // the whole call.
    EXPECT_EQ(XWF_SetItemInformation(notes, 64, flag::kViewed | flag::kDirectory), 0);
    EXPECT_EQ(XWF_SetItemInformation(notes, 65, flag::kTagged | flag::kFatTimestamps), 0);
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &found), flags | flag::kTagged);
    EXPECT_EQ(XWF_SetItemInformation(notes, 65, flag::kTagged), 1);
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &found), flags);
    // The flags are no value to be written as a whole.
    EXPECT_EQ(XWF_SetItemInformation(notes, 3, flag::kTagged), 0);
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &found), flags);
    // This value, unlike the flags, is written as a whole. It needs more than 32 bits, so a cut on
    // the way would show when it is read back.
    EXPECT_EQ(XWF_SetItemInformation(notes, 33, 132000000000000000), 1);
    EXPECT_EQ(XWF_GetItemInformation(notes, 33, &found), 132000000000000000);
    // The third argument tells whether there is a value, which the result alone can't do.
    EXPECT_EQ(found, 1);
    // The file-system ID and the link count are the evidence's own.
    EXPECT_EQ(XWF_SetItemInformation(notes, 1, 5), 0);
    EXPECT_EQ(XWF_SetItemInformation(notes, 6, 5), 0);
    EXPECT_EQ(XWF_SetItemInformation(99999, 64, 0x20), 0);
}

TEST_F(MoreHostFunctions, ChildrenAreFoundByNameAndFilesCountedBelow) {
    const std::int32_t documents = IdOf(u"/Documents");
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    // Names are compared without regard to case.
    EXPECT_EQ(XWF_FindItem1(documents, u"NOTES.TXT", 0, 0), notes);
    // The last argument is the ID at which the search starts. Starting one past notes.txt leaves
    // it out, which is how a caller goes on after a match.
    EXPECT_EQ(XWF_FindItem1(documents, u"notes.txt", 0, notes + 1), -1);
    // Only the children of the given parent are searched.
    EXPECT_EQ(XWF_FindItem1(IdOf(u"/Pictures"), u"notes.txt", 0, 0), -1);
    // The deleted secret.txt is found only with 0x01, read by xthost as
    // "include deleted items" (the host's meaning of it is disputed).
    EXPECT_EQ(XWF_FindItem1(documents, u"_ecret.txt", 0, 0), -1);
    EXPECT_EQ(XWF_FindItem1(documents, u"_ecret.txt", 1, 0), IdOf(u"/Documents/_ecret.txt"));
    std::int32_t found = 0;
    // The count must agree with information value 11 of the same folder.
    EXPECT_EQ(static_cast<std::int64_t>(XWF_GetFileCount(documents)), XWF_GetItemInformation(documents, 11, &found));
    EXPECT_GT(XWF_GetFileCount(documents), 0u);
    // An error can't be 0, which would read as a folder without files, so it is -1 as an unsigned
    // number.
    EXPECT_EQ(XWF_GetFileCount(99999), 0xFFFFFFFFu);
}

// The last argument chooses the mode as it does for comments: 0 replaces the text, and 2 appends
// it on a new line.
TEST_F(MoreHostFunctions, MetadataIsAddedAsCommentsAre) {
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    EXPECT_EQ(XWF_GetExtractedMetadata(notes), nullptr);
    EXPECT_EQ(XWF_AddExtractedMetadata(notes, u"Author: Ann", 0), 1);
    EXPECT_EQ(XWF_AddExtractedMetadata(notes, u"Pages: 3", 2), 1);
    EXPECT_EQ(ToUtf8(XWF_GetExtractedMetadata(notes)), "Author: Ann\nPages: 3");
    // Replacing with an empty text removes the metadata, so that reading it gives null again and
    // not an empty string.
    EXPECT_EQ(XWF_AddExtractedMetadata(notes, u"", 0), 1);
    EXPECT_EQ(XWF_GetExtractedMetadata(notes), nullptr);
    EXPECT_EQ(XWF_AddExtractedMetadata(99999, u"x", 0), 0);
}

TEST_F(MoreHostFunctions, SetHashValueReplacesOneHashOfTheSnapshotsLength) {
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    std::array<std::uint8_t, 256> before{};
    // The buffer is both input and output: its start selects the hash, 1 for the primary and 2 for
    // the secondary, and the digest then overwrites it. Each read therefore needs the selector
    // written again.
    before[0] = 2;
    // The secondary hash is taken before the primary is set, to compare with later.
    ASSERT_EQ(XWF_GetHashValue(notes, before.data()), 1);
    std::array<std::uint8_t, 256> hash{};
    // The bytes run 1, 2, 3 and so on, far past the length of a digest. Were more than 16 bytes
    // taken, byte 16 would read back as 17 and not 0.
    for (std::size_t i = 0; i < hash.size(); ++i) hash[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(XWF_SetHashValue(notes, hash.data(), 1), 1);
    std::array<std::uint8_t, 256> primary{};
    primary[0] = 1;
    ASSERT_EQ(XWF_GetHashValue(notes, primary.data()), 1);
    EXPECT_EQ(std::memcmp(primary.data(), hash.data(), 16), 0);  // MD5's 16 bytes, no more
    EXPECT_EQ(primary[16], 0);
    std::array<std::uint8_t, 256> secondary{};
    secondary[0] = 2;
    ASSERT_EQ(XWF_GetHashValue(notes, secondary.data()), 1);
    // Replacing the primary hash must leave the secondary as it was.
    EXPECT_EQ(std::memcmp(secondary.data(), before.data(), 20), 0);  // the SHA-1 as computed
    // There are two hashes, so 3 selects none.
    EXPECT_EQ(XWF_SetHashValue(notes, hash.data(), 3), 0);
    EXPECT_EQ(XWF_SetHashValue(99999, hash.data(), 1), 0);
}

TEST_F(MoreHostFunctions, SearchTermsAreNumberedAndAdded) {
    // A reference to the host's own list, so the terms set here are the ones that the functions
    // see.
    auto& terms = xthost::Host::Instance().searchTerms;
    // The list starts with one term at index 0, so the next one added gets index 1.
    terms = {u"hunter2"};
    EXPECT_EQ(XWF_AddSearchTerm(u"midnight", 0), 1);
    // With flag 1 a term already in the list is answered with its index, here 0. With flag 0 it is
    // added a second time, as index 2.
    EXPECT_EQ(XWF_AddSearchTerm(u"hunter2", 1), 0);
    EXPECT_EQ(XWF_AddSearchTerm(u"hunter2", 0), 2);
    EXPECT_EQ(XWF_AddSearchTerm(u"", 0), -1);
    // A term is cut to 90 characters: 100 go in, and 90 come back below.
    const std::u16string long_term(100, u'x');
    EXPECT_EQ(XWF_AddSearchTerm(long_term.c_str(), 0), 3);
    EXPECT_EQ(ToUtf8(XWF_GetSearchTerm(3, nullptr)), std::string(90, 'x'));
    EXPECT_EQ(ToUtf8(XWF_GetSearchTerm(1, nullptr)), "midnight");
    // For index -1 the result is no pointer but the number of terms: "hunter2", "midnight",
    // "hunter2" again and the long one make 4.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(XWF_GetSearchTerm(-1, nullptr)), 4u);
    // The indexes end at 3, so 4 is one past the last.
    EXPECT_EQ(XWF_GetSearchTerm(4, nullptr), nullptr);
    EXPECT_EQ(XWF_GetSearchTerm(-2, nullptr), nullptr);
    // The list belongs to the host, which outlives this test.
    terms.clear();
}

TEST_F(MoreHostFunctions, CasePropertiesComeFromTheRun) {
    xthost::Host& host = xthost::Host::Instance();
    host.caseTitle = u"Case 7";
    host.examiner.clear();
    host.caseFolder = u"/runs/case7";
    host.caseCreated = 133500000000000000;
    std::array<char16_t, 100> buffer{};
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 1, buffer.data(), 100), 6);
    EXPECT_EQ(ToUtf8(buffer.data()), "Case 7");
    // A buffer of 5 units takes 4 characters and the NUL, and the result counts what was written,
    // not the 11 characters of the whole path.
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 6, buffer.data(), 5), 4);
    EXPECT_EQ(ToUtf8(buffer.data()), "/run");
    buffer.fill(u'#');
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 2, buffer.data(), 100), 133500000000000000);
    EXPECT_EQ(buffer[0], u'#');  // a number: the buffer is left alone
    // The examiner was cleared above, and a text that is not set is answered with -1, not with an
    // empty string.
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 3, buffer.data(), 100), -1);
    // No case file: neither its ID nor its path.
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 0, buffer.data(), 100), -1);
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 5, buffer.data(), 100), -1);
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 4, buffer.data(), 100), -1);
    // The host is shared by all tests in the process, so the case is emptied again.
    host.caseTitle.clear();
    host.caseFolder.clear();
    host.caseCreated = 0;
}

// Some properties give the address of a text as a 64-bit number; this turns it back into the text.
// It may be used only on such an answer: a -1 for failure would be followed as an address.
std::string PointedText(std::int64_t answer) {
    return ToUtf8(reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(answer)));
}

TEST_F(MoreHostFunctions, TheRunsEvidenceIsItsOneEvidenceObject) {
    xthost::Host::Instance().caseFolder = u"/runs/case7";
    void* evidence = XWF_GetFirstEvObj(nullptr);
    ASSERT_NE(evidence, nullptr);
    EXPECT_EQ(evidence, sample.EvidenceHandle());
    EXPECT_EQ(XWF_GetNextEvObj(evidence, nullptr), nullptr);
    // Evidence objects are numbered from 1, so 0 names none.
    EXPECT_EQ(XWF_GetEvObj(1), evidence);
    EXPECT_EQ(XWF_GetEvObj(0), nullptr);
    // Opening the evidence object gives the handle of its volume. A volume's handle is no evidence
    // object and can't be opened this way.
    EXPECT_EQ(XWF_OpenEvObj(evidence, 0), sample.VolumeHandle());
    EXPECT_EQ(XWF_OpenEvObj(sample.VolumeHandle(), 0), nullptr);
    // 6 and 9: pointers to text that stays for the run; the buffer unused.
    std::array<char16_t, 260> text{};
    text.fill(u'#');
    // Both addresses are fetched before either text is read, so the second call must not overwrite
    // the text of the first.
    const std::int64_t title = XWF_GetEvObjProp(evidence, 6, text.data());
    const std::int64_t internalName = XWF_GetEvObjProp(evidence, 9, text.data());
    EXPECT_EQ(text[0], u'#');
    EXPECT_EQ(PointedText(title), "sample.img");
    EXPECT_EQ(PointedText(internalName), "[" + SamplePath("sample.img") + "]");
    // Comparing the addresses, not the texts, shows that a caller may keep the pointer.
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 6, nullptr), title);  // the same text, kept
    // 7 and 13: written into the buffer, the result the length.
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 7, text.data()), 10);
    EXPECT_EQ(ToUtf8(text.data()), "sample.img");
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 13, text.data()), 11);
    EXPECT_EQ(ToUtf8(text.data()), "/runs/case7");
    // Numbers.
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 16, nullptr), sample.evidence->Size());
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 0, nullptr), 0);
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 1, nullptr), 1);
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 2, nullptr), -1);
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 17, nullptr), -1);
    EXPECT_EQ(XWF_GetEvObjProp(sample.VolumeHandle(), 6, text.data()), -1);
    XWF_CloseEvObj(evidence);
    // Closing the evidence object does not end it: it opens again and gives the same volume
    // handle.
    EXPECT_EQ(XWF_OpenEvObj(evidence, 0), sample.VolumeHandle());
    xthost::Host::Instance().caseFolder.clear();
}

TEST_F(MoreHostFunctions, UserInputAnswersFromTheGivenInputs) {
    xthost::Host& host = xthost::Host::Instance();
    // The answers are taken in this order, one by each of the six calls below, and inputsUsed is
    // the position of the next one.
    host.inputs = {u"Ann", u"", u"42", u"forty", u"", u"secret"};
    host.inputsUsed = 0;
    std::array<char16_t, 10> buffer{};
    EXPECT_EQ(XWF_GetUserInput(u"Name?", buffer.data(), 10, 0), 3);
    EXPECT_EQ(ToUtf8(buffer.data()), "Ann");
    // The buffer must be emptied first. With "Ann" still in it, that text would count as the
    // preset and the empty answer would keep it.
    buffer[0] = u'\0';
    EXPECT_EQ(XWF_GetUserInput(u"Name?", buffer.data(), 10, 0), -1);  // empty, not accepted
    // With 0x01 the answer is a number and comes back as the result, so no buffer is given.
    EXPECT_EQ(XWF_GetUserInput(u"How many?", nullptr, 0, 0x01), 42);
    // "forty" is no number. The call fails, but the answer is used up all the same.
    EXPECT_EQ(XWF_GetUserInput(u"How many?", nullptr, 0, 0x01), -1);
    // Text already in the buffer is the preset; an empty answer keeps it.
    const std::u16string preset = u"Bob";
    std::copy(preset.begin(), preset.end(), buffer.begin());
    // The copy brings no terminator, and the host reads the preset up to its NUL.
    buffer[3] = u'\0';
    EXPECT_EQ(XWF_GetUserInput(u"Name?", buffer.data(), 10, 0), 3);
    EXPECT_EQ(ToUtf8(buffer.data()), "Bob");
    // 0x10 hides nothing: the answer comes back as typed.
    EXPECT_EQ(XWF_GetUserInput(u"Password?", buffer.data(), 10, 0x10), 6);
    EXPECT_EQ(ToUtf8(buffer.data()), "secret");
    // Answers that were turned down count as used as well.
    EXPECT_EQ(host.inputsUsed, host.inputs.size());
    host.inputs.clear();
    host.inputsUsed = 0;
}

TEST_F(MoreHostFunctions, UserInputAgainstItsContractIsRefusedAndReported) {
    xthost::Host& host = xthost::Host::Instance();
    // The single answer must survive the four refused calls and is taken by the valid one at the
    // end.
    host.inputs = {u"7"};
    host.inputsUsed = 0;
    // Captures the host's messages from here on, so it has to come before the first faulty call.
    CapturedHostErrors errors;
    std::array<char16_t, 10> buffer{};
    buffer.fill(u'#');
    // A number is wanted: no buffer may be given, and no empty answer.
    EXPECT_EQ(XWF_GetUserInput(u"How many?", buffer.data(), 10, 0x01), -1);
    // A null buffer with a length is as wrong as a buffer: both must be absent.
    EXPECT_EQ(XWF_GetUserInput(u"How many?", nullptr, 10, 0x01), -1);
    EXPECT_EQ(XWF_GetUserInput(u"How many?", nullptr, 0, 0x03), -1);
    // There is no preset flag, nor any other.
    EXPECT_EQ(XWF_GetUserInput(u"Name?", buffer.data(), 10, 0x20), -1);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(host.inputsUsed, 0u);  // no dialog was shown
    // Each refused call gives one line, in the order of the calls. The first two read alike
    // because they break the same rule.
    EXPECT_EQ(errors.Text(),
              "xthost: contract fault: XWF_GetUserInput: flag 0x01 with a buffer (it must be null and its length 0)\n"
              "xthost: contract fault: XWF_GetUserInput: flag 0x01 with a buffer (it must be null and its length 0)\n"
              "xthost: contract fault: XWF_GetUserInput: flag 0x01 together with 0x02\n"
              "xthost: contract fault: XWF_GetUserInput: a flag other than 0x01, 0x02 and 0x10\n");
    // The refused calls used nothing up, so the first answer is still there.
    EXPECT_EQ(XWF_GetUserInput(u"How many?", nullptr, 0, 0x01), 7);
    host.inputs.clear();
    host.inputsUsed = 0;
}

}  // namespace
}  // namespace xthost_test
