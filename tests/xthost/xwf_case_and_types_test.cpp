// The host functions beyond those Quillon's original module called, on the
// sample volume: detected and set file types, information values, finding
// items, metadata, hash values, search terms, the case, its evidence object
// and the examiner's input.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/xthost/sample_evidence.h"
#include "xthost/evidence/file_type.h"
#include "xthost/evidence/item.h"
#include "xthost/functions/xwf_functions.h"
#include "xthost/text.h"

namespace xthost_test {
namespace {

using xthost::ToUtf8;

constexpr std::uint32_t kDescription = 0x20000000;
constexpr std::uint32_t kCategory = 0x40000000;

class MoreHostFunctions : public ::testing::Test {
protected:
    AttachedEvidence sample{"sample.img"};
};

std::string TypeText(std::int32_t id, std::uint32_t what, std::uint32_t units = 100) {
    std::vector<char16_t> buffer(units + 1, u'#');
    XWF_GetItemType(id, buffer.data(), what | units);
    return buffer[0] == u'#' ? "<untouched>" : ToUtf8(buffer.data());
}

struct TypeCase {
    std::u16string path;
    std::int32_t status;
    std::string description;
    std::string category;
};

TEST_F(MoreHostFunctions, ItemTypesAreDetectedFromTheData) {
    namespace status = xthost::type_status;
    const std::vector<TypeCase> cases = {
        {u"/Pictures/photo.jpg", status::kConfirmed, "JPEG", "Pictures"},
        {u"/Pictures/diagram.png", status::kConfirmed, "PNG", "Pictures"},
        // Text named as a picture: its type does not confirm the extension.
        {u"/Pictures/holiday.jpg", status::kNotConfirmed, "Plain text", "Text"},
        {u"/Archive/backup.zip", status::kConfirmed, "ZIP", "Archives/Backup"},
        {u"/Documents/notes.txt", status::kConfirmed, "Plain text", "Text"},
        {u"/empty.txt", status::kTooSmall, "", "Other/unknown type"},
        {u"/Documents", status::kNotVerified, "", ""},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        const std::int32_t id = IdOf(c.path);
        ASSERT_GE(id, 0);
        EXPECT_EQ(XWF_GetItemType(id, nullptr, 0), c.status);
        EXPECT_EQ(TypeText(id, kDescription), c.description);
        EXPECT_EQ(TypeText(id, kCategory), c.category);
    }
    // Without a flag nothing is written; a small buffer cuts the text.
    EXPECT_EQ(TypeText(IdOf(u"/Pictures/photo.jpg"), 0), "<untouched>");
    EXPECT_EQ(TypeText(IdOf(u"/Pictures/photo.jpg"), kDescription, 3), "JP");
    EXPECT_EQ(XWF_GetItemType(99999, nullptr, 0), -1);
}

TEST_F(MoreHostFunctions, SetTypeReplacesTheDetectedOne) {
    const std::int32_t holiday = IdOf(u"/Pictures/holiday.jpg");
    XWF_SetItemType(holiday, u"Text, misnamed", xthost::type_status::kMismatch);
    EXPECT_EQ(XWF_GetItemType(holiday, nullptr, 0), xthost::type_status::kMismatch);
    EXPECT_EQ(TypeText(holiday, kDescription), "Text, misnamed");
    EXPECT_EQ(TypeText(holiday, kCategory), "Text");
    XWF_SetItemType(99999, u"x", 1);
    EXPECT_EQ(sample.evidence->Volumes()[0]->Notes().Types().size(), 1u);
}

TEST_F(MoreHostFunctions, InformationValuesThatMayBeSetAreKept) {
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    std::int32_t found = 0;
    const std::int64_t flags = XWF_GetItemInformation(notes, 3, &found);
    // Tagged and viewed are taken; the directory bit is the evidence's.
    EXPECT_EQ(XWF_SetItemInformation(notes, 3, xthost::item_flag::kTagged | xthost::item_flag::kViewed | 0x1), 1);
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &found),
              flags | xthost::item_flag::kTagged | xthost::item_flag::kViewed);
    EXPECT_EQ(XWF_SetItemInformation(notes, 3, 0), 1);
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &found), flags);
    EXPECT_EQ(XWF_SetItemInformation(notes, 33, 132000000000000000), 1);
    EXPECT_EQ(XWF_GetItemInformation(notes, 33, &found), 132000000000000000);
    EXPECT_EQ(found, 1);
    // The file-system ID and the link count are the evidence's own.
    EXPECT_EQ(XWF_SetItemInformation(notes, 1, 5), 0);
    EXPECT_EQ(XWF_SetItemInformation(notes, 6, 5), 0);
    EXPECT_EQ(XWF_SetItemInformation(99999, 3, 0x20), 0);
}

TEST_F(MoreHostFunctions, ChildrenAreFoundByNameAndFilesCountedBelow) {
    const std::int32_t documents = IdOf(u"/Documents");
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    EXPECT_EQ(XWF_FindItem1(documents, u"NOTES.TXT", 0, 0), notes);
    EXPECT_EQ(XWF_FindItem1(documents, u"notes.txt", 0, notes + 1), -1);
    EXPECT_EQ(XWF_FindItem1(IdOf(u"/Pictures"), u"notes.txt", 0, 0), -1);
    // The deleted secret.txt is found only when deleted items are included.
    EXPECT_EQ(XWF_FindItem1(documents, u"_ecret.txt", 0, 0), -1);
    EXPECT_EQ(XWF_FindItem1(documents, u"_ecret.txt", 1, 0), IdOf(u"/Documents/_ecret.txt"));
    std::int32_t found = 0;
    EXPECT_EQ(static_cast<std::int64_t>(XWF_GetFileCount(documents)), XWF_GetItemInformation(documents, 11, &found));
    EXPECT_GT(XWF_GetFileCount(documents), 0u);
    EXPECT_EQ(XWF_GetFileCount(99999), 0xFFFFFFFFu);
}

TEST_F(MoreHostFunctions, MetadataIsAddedAsCommentsAre) {
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    EXPECT_EQ(XWF_GetExtractedMetadata(notes), nullptr);
    EXPECT_EQ(XWF_AddExtractedMetadata(notes, u"Author: Ann", 0), 1);
    EXPECT_EQ(XWF_AddExtractedMetadata(notes, u"Pages: 3", 2), 1);
    EXPECT_EQ(ToUtf8(XWF_GetExtractedMetadata(notes)), "Author: Ann\nPages: 3");
    EXPECT_EQ(XWF_AddExtractedMetadata(notes, u"", 0), 1);
    EXPECT_EQ(XWF_GetExtractedMetadata(notes), nullptr);
    EXPECT_EQ(XWF_AddExtractedMetadata(99999, u"x", 0), 0);
}

TEST_F(MoreHostFunctions, SetHashValueReplacesOneHashOfTheSnapshotsLength) {
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    std::array<std::uint8_t, 256> before{};
    before[0] = 2;
    ASSERT_EQ(XWF_GetHashValue(notes, before.data()), 1);
    std::array<std::uint8_t, 256> hash{};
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
    EXPECT_EQ(std::memcmp(secondary.data(), before.data(), 20), 0);  // the SHA-1 as computed
    EXPECT_EQ(XWF_SetHashValue(notes, hash.data(), 3), 0);
    EXPECT_EQ(XWF_SetHashValue(99999, hash.data(), 1), 0);
}

TEST_F(MoreHostFunctions, SearchTermsAreNumberedAndAdded) {
    auto& terms = xthost::Host::Instance().searchTerms;
    terms = {u"hunter2"};
    EXPECT_EQ(XWF_AddSearchTerm(u"midnight", 0), 1);
    EXPECT_EQ(XWF_AddSearchTerm(u"hunter2", 1), 0);
    EXPECT_EQ(XWF_AddSearchTerm(u"hunter2", 0), 2);
    EXPECT_EQ(XWF_AddSearchTerm(u"", 0), -1);
    const std::u16string long_term(100, u'x');
    EXPECT_EQ(XWF_AddSearchTerm(long_term.c_str(), 0), 3);
    EXPECT_EQ(ToUtf8(XWF_GetSearchTerm(3, nullptr)), std::string(90, 'x'));
    EXPECT_EQ(ToUtf8(XWF_GetSearchTerm(1, nullptr)), "midnight");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(XWF_GetSearchTerm(-1, nullptr)), 4u);
    EXPECT_EQ(XWF_GetSearchTerm(4, nullptr), nullptr);
    EXPECT_EQ(XWF_GetSearchTerm(-2, nullptr), nullptr);
    terms.clear();
}

TEST_F(MoreHostFunctions, CasePropertiesComeFromTheRun) {
    xthost::Host& host = xthost::Host::Instance();
    host.caseTitle = u"Case 7";
    host.examiner.clear();
    host.caseFolder = u"/runs/case7";
    std::array<char16_t, 100> buffer{};
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 2, buffer.data(), 100), 6);
    EXPECT_EQ(ToUtf8(buffer.data()), "Case 7");
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 6, buffer.data(), 5), 4);
    EXPECT_EQ(ToUtf8(buffer.data()), "/run");
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 3, buffer.data(), 100), -1);
    EXPECT_EQ(XWF_GetCaseProp(nullptr, 1, buffer.data(), 100), -1);
    host.caseTitle.clear();
    host.caseFolder.clear();
}

TEST_F(MoreHostFunctions, TheRunsEvidenceIsItsOneEvidenceObject) {
    void* evidence = XWF_GetFirstEvObj(nullptr);
    ASSERT_NE(evidence, nullptr);
    EXPECT_EQ(evidence, sample.EvidenceHandle());
    EXPECT_EQ(XWF_GetNextEvObj(evidence, nullptr), nullptr);
    EXPECT_EQ(XWF_GetEvObj(1), evidence);
    EXPECT_EQ(XWF_GetEvObj(0), nullptr);
    EXPECT_EQ(XWF_OpenEvObj(evidence, 0), sample.VolumeHandle());
    EXPECT_EQ(XWF_OpenEvObj(sample.VolumeHandle(), 0), nullptr);
    std::array<char16_t, 1024> text{};
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 6, text.data()), 10);
    EXPECT_EQ(ToUtf8(text.data()), "sample.img");
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 13, text.data()), static_cast<std::int64_t>(sample.evidence->Path().size()));
    EXPECT_EQ(ToUtf8(text.data()), SamplePath("sample.img"));
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 9, nullptr), sample.evidence->Size());
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 0, nullptr), 0);
    EXPECT_EQ(XWF_GetEvObjProp(evidence, 1, nullptr), 1);
    EXPECT_EQ(XWF_GetEvObjProp(sample.VolumeHandle(), 6, text.data()), -1);
    XWF_CloseEvObj(evidence);
    EXPECT_EQ(XWF_OpenEvObj(evidence, 0), sample.VolumeHandle());
}

TEST_F(MoreHostFunctions, UserInputAnswersFromTheGivenInputs) {
    xthost::Host& host = xthost::Host::Instance();
    host.inputs = {u"Ann", u"", u"42", u"forty", u""};
    host.inputsUsed = 0;
    std::array<char16_t, 10> buffer{};
    EXPECT_EQ(XWF_GetUserInput(u"Name?", buffer.data(), 10, 0), 3);
    EXPECT_EQ(ToUtf8(buffer.data()), "Ann");
    EXPECT_EQ(XWF_GetUserInput(u"Name?", buffer.data(), 10, 0), -1);  // empty, not accepted
    EXPECT_EQ(XWF_GetUserInput(u"How many?", nullptr, 0, 0x01), 42);
    EXPECT_EQ(XWF_GetUserInput(u"How many?", nullptr, 0, 0x01), -1);
    // An empty answer keeps the preset.
    const std::u16string preset = u"Bob";
    std::copy(preset.begin(), preset.end(), buffer.begin());
    buffer[3] = u'\0';
    EXPECT_EQ(XWF_GetUserInput(u"Name?", buffer.data(), 10, 0x20), 3);
    EXPECT_EQ(ToUtf8(buffer.data()), "Bob");
    host.inputs.clear();
    host.inputsUsed = 0;
}

}  // namespace
}  // namespace xthost_test
