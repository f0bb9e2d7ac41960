// The host's XWF_* functions on the sample volume: raw and item reads at
// and past the edges, handle properties, annotations, created items, hash
// values, and the functions the host does not offer.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/xthost/captured_host_errors.h"
#include "tests/xthost/sample_evidence.h"
#include "xthost/functions/handle_not_open.h"
#include "xthost/evidence/item_data.h"
#include "xthost/functions/xwf_functions.h"
#include "xthost/text.h"

namespace xthost_test {
namespace {

using xthost::ToUtf8;

// The size of sample.img: 16777216 bytes, or 32768 sectors of 512 bytes, which makes 32767 the
// last sector.
constexpr std::int64_t kVolumeBytes = 16 * 1024 * 1024;

// Tests open item handles through OpenItem, which notes each one so that TearDown can close it.
// TearDown runs before the members are destroyed, so the handles are closed while the sample is
// still attached.
class HostFunctions : public ::testing::Test {
protected:
    void TearDown() override {
        // Some tests close a handle themselves, so a handle that is already closed can come here
        // again.
        for (void* handle : opened_) xthost::Host::Instance().Handles().Close(handle);
    }

    // An item data handle as the host gives one to XT_ProcessItemEx.
    void* OpenItem(const std::u16string& path) {
        xthost::Volume& volume = *sample.evidence->Volumes()[0];
        // The handle table takes over the item's data, and the test keeps only the handle.
        void* handle = xthost::Host::Instance().Handles().OpenItem(xthost::ItemData::Open(volume, IdOf(path)));
        opened_.push_back(handle);
        return handle;
    }

    // Text properties give the address of a text as a number. A null address becomes "<null>", so
    // that a missing text shows up as a failed comparison and not as a crash.
    std::string PropText(void* handle, std::uint32_t property) {
        auto text = reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(XWF_GetProp(handle, property, nullptr)));
        return text != nullptr ? ToUtf8(text) : std::string("<null>");
    }

    AttachedEvidence sample{"sample.img"};

private:
    std::vector<void*> opened_;
};

struct ReadCase {
    std::int64_t offset;
    std::uint32_t count;
    std::uint32_t expected;
};

TEST_F(HostFunctions, VolumeReadsStopAtTheVolumesEdgesAndZeroTheRest) {
    // Ten bytes before the end only 10 of the 100 can be read. The two INT64 limits check that
    // adding the count to the offset, or comparing it, does not wrap round into the volume.
    const ReadCase cases[] = {
        {0, 512, 512},
        {kVolumeBytes - 10, 100, 10},
        {kVolumeBytes, 100, 0},
        {-1, 100, 0},
        {INT64_MIN, 100, 0},
        {INT64_MAX, 100, 0},
        {0, 0, 0},
    };
    for (const ReadCase& read : cases) {
        SCOPED_TRACE(read.offset);
        // The 100 spare bytes keep index read.count inside the buffer, even for a count of 0, so
        // that a write past the end can be seen.
        std::vector<std::uint8_t> buffer(100 + read.count, 0xEE);
        EXPECT_EQ(XWF_Read(sample.VolumeHandle(), read.offset, buffer.data(), read.count), read.expected);
        // The part of the request that could not be read is zeroed and does not keep the caller's
        // old bytes.
        for (std::uint32_t i = read.expected; i < read.count; ++i) ASSERT_EQ(buffer[i], 0) << i;
        EXPECT_EQ(buffer[read.count], 0xEE);  // nothing beyond the count
    }
    std::uint8_t boot[512];
    XWF_Read(sample.VolumeHandle(), 0, boot, sizeof boot);
    // In a FAT16 boot sector the volume label stands at byte 43, 11 bytes long and padded with
    // blanks, so this shows that offset 0 is the volume's first byte.
    EXPECT_EQ(std::memcmp(boot + 43, "SAMPLE     ", 11), 0);
    EXPECT_EQ(XWF_Read(sample.VolumeHandle(), 0, nullptr, 512), 0u);
}

TEST_F(HostFunctions, ItemHandlesReadTheItemsDataOnly) {
    void* notes = OpenItem(u"/Documents/notes.txt");
    ASSERT_NE(notes, nullptr);
    std::vector<std::uint8_t> buffer(4096, 0xEE);
    // The file has 44 bytes. Asking for 4096 reaches past its end, though not past the volume's.
    ASSERT_EQ(XWF_Read(notes, 0, buffer.data(), 4096), 44u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 44), "Meeting notes\nThe wifi password is hunter2.\n");
    EXPECT_EQ(buffer[44], 0);  // the cluster's slack is not the item's data
    // From offset 40, 4 of the 44 bytes are left; from 44 on there are none.
    EXPECT_EQ(XWF_Read(notes, 40, buffer.data(), 10), 4u);
    EXPECT_EQ(XWF_Read(notes, 44, buffer.data(), 10), 0u);
    EXPECT_EQ(XWF_Read(notes, -5, buffer.data(), 10), 0u);

    // A fragmented file reads as one run of data: the word its first
    // fragment ends in goes on in its second.
    void* big = OpenItem(u"/Logs/big.bin");
    std::vector<std::uint8_t> data(10000);
    ASSERT_EQ(XWF_Read(big, 0, data.data(), 10000), 10000u);
    // Clusters here have 2048 bytes, so the break between the fragments lies at byte 4096: "FRAG"
    // ends the first and "MENT" begins the second.
    EXPECT_EQ(std::string(data.begin() + 4092, data.begin() + 4100), "FRAGMENT");
    // The other 9992 bytes are all 'c', so a byte lost, zeroed or taken from another file would
    // lower the count.
    EXPECT_EQ(std::count(data.begin(), data.end(), 'c'), 10000 - 8);

    // A deleted file whose clusters are still free reads back.
    void* secret = OpenItem(u"/Documents/_ecret.txt");
    ASSERT_EQ(XWF_Read(secret, 0, buffer.data(), 12), 12u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 12), "The meeting ");
}

// Ext4 keeps a short link's target in the inode, where TSK reads a sparse
// run of zeros: the item's data is the target.
TEST(Ext4Volume, SymbolicLinkKeptInItsInodeReadsAsItsTarget) {
    AttachedEvidence ext4("sample-ext4.img");
    xthost::Volume& volume = *ext4.evidence->Volumes()[0];
    struct Case {
        const char16_t* path;
        std::int64_t offset;
        std::uint32_t count;
        const char* expected;
    };
    // The target has 15 characters. Asking for 64 gives just those, offset 5 starts inside the
    // text, and offset 15 is exactly its end and gives nothing.
    const Case cases[] = {
        {u"/latest", 0, 64, "docs/report.txt"},
        {u"/latest", 5, 6, "report"},
        {u"/latest", 15, 4, ""},
        {u"/docs/report.txt", 0, 16, "Quarterly report"},  // data in blocks, as before
    };
    for (const Case& read : cases) {
        SCOPED_TRACE(ToUtf8(read.path) + " at " + std::to_string(read.offset));
        std::unique_ptr<xthost::ItemData> data = xthost::ItemData::Open(volume, IdOf(read.path));
        ASSERT_TRUE(data);
        std::vector<std::uint8_t> buffer(read.count, 0xEE);
        std::int64_t got = data->Read(read.offset, buffer.data(), read.count);
        // This stops the test on a wrong count, because the next line uses the count as the end of
        // a range in the buffer.
        ASSERT_EQ(got, static_cast<std::int64_t>(std::strlen(read.expected)));
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got), read.expected);
    }
    // The size has to agree with the target's length, or a caller that reads up to the size would
    // get too much or too little.
    EXPECT_EQ(xthost::ItemData::Open(volume, IdOf(u"/latest"))->Size(), 15);
}

TEST_F(HostFunctions, ClosedAndUnknownHandlesReadNothing) {
    void* notes = OpenItem(u"/Documents/notes.txt");
    // The variable keeps its value after the close, and so becomes a handle that was once valid.
    xthost::Host::Instance().Handles().Close(notes);
    std::uint8_t buffer[16];
    // The handles are one that was closed, null, and numbers that were not given out as handles.
    for (void* handle : {notes, static_cast<void*>(nullptr), reinterpret_cast<void*>(1),
                         reinterpret_cast<void*>(0xDEADBEEF), reinterpret_cast<void*>(-1)}) {
        EXPECT_EQ(XWF_Read(handle, 0, buffer, sizeof buffer), 0u);
        // A number that can't be given is -1, but a text property gives 0: its caller takes the
        // result as a pointer and would follow -1.
        EXPECT_EQ(XWF_GetProp(handle, 1, nullptr), -1);
        EXPECT_EQ(XWF_GetProp(handle, 8, nullptr), 0);  // text properties: no pointer
        EXPECT_EQ(XWF_GetProp(handle, 9, nullptr), 0);
        // For this function null means the current volume, which has items, so another invalid
        // handle takes its place.
        EXPECT_EQ(XWF_GetItemCount(handle == nullptr ? reinterpret_cast<void*>(2) : handle), 0u);
        // The buffer starts with a text, to show that the host empties it and does not leave the
        // name of an earlier volume.
        char16_t name[256] = u"stale";
        XWF_GetVolumeName(handle, name, 1);
        EXPECT_EQ(name[0], 0);
        std::int64_t start = 0;
        EXPECT_EQ(XWF_GetBlock(handle, &start, nullptr), 0);
    }
}

// A handle that names nothing is answered as nothing, but the real host's
// behaviour is undefined: xthost says so, once per call site, so that a
// loop over every item gives one line.
TEST_F(HostFunctions, AHandleThatIsNotOpenIsSaidOncePerCallSite) {
    // The call sites already reported are remembered across tests, so they are forgotten first.
    // Otherwise a message expected here could be held back.
    xthost::ForgetHandleCallSites();
    CapturedHostErrors errors;
    std::uint8_t buffer[16];
    // One call site of a script, reached from two places of the X-Tension.
    xthost::SetScriptCallSite([] { return std::string("entropy.py:14"); });
    // Three different values from one site give one line, which names the first of them, 0x7.
    for (std::uintptr_t id = 7; id < 10; ++id) EXPECT_EQ(XWF_Read(reinterpret_cast<void*>(id), 0, buffer, 16), 0u);
    // This is another place in the C++ code, but the script's call site is unchanged, so nothing
    // more is said.
    EXPECT_EQ(XWF_Read(reinterpret_cast<void*>(12), 0, buffer, 16), 0u);
    // The same line of the script calling another function is another site.
    EXPECT_EQ(XWF_GetProp(reinterpret_cast<void*>(0x300000000), 1, nullptr), -1);
    // Open handles and null (no handle at all) are no fault.
    EXPECT_EQ(XWF_Read(sample.VolumeHandle(), 0, buffer, 16), 16u);
    EXPECT_EQ(XWF_Read(nullptr, 0, buffer, 16), 0u);
    // The callback is taken away again, or later tests would report the script's line as their own
    // call site.
    xthost::SetScriptCallSite(nullptr);
    // Five calls with handles that are not open give two lines: one for XWF_Read and one for
    // XWF_GetProp.
    EXPECT_EQ(errors.Text(),
              "xthost: XWF_Read at entropy.py:14: 0x7 is not an open handle (an item ID?); answered as nothing here, "
              "undefined in the real host (said once for this call)\n"
              "xthost: XWF_GetProp at entropy.py:14: 0x300000000 is not an open handle; answered as nothing here, "
              "undefined in the real host (said once for this call)\n");
}

TEST_F(HostFunctions, WithoutAScriptTheCallSiteIsTheReturnAddress) {
    xthost::ForgetHandleCallSites();
    CapturedHostErrors errors;
    std::uint8_t buffer[16];
    void* closed = OpenItem(u"/Documents/notes.txt");
    xthost::Host::Instance().Handles().Close(closed);
    // Each turn of the loop returns to the same address and so counts as one site. The call after
    // it is a site of its own.
    for (int turn = 0; turn < 3; ++turn) XWF_Read(closed, 0, buffer, 16);  // one site
    XWF_Read(closed, 0, buffer, 16);                                       // another
    char16_t name[256];
    XWF_GetVolumeName(reinterpret_cast<void*>(3), name, 1);
    XWF_GetSize(reinterpret_cast<void*>(3), nullptr);
    XWF_GetVolumeInformation(reinterpret_cast<void*>(3), nullptr, nullptr, nullptr, nullptr, nullptr);
    XWF_GetSectorContents(reinterpret_cast<void*>(3), 0, name, nullptr);
    EXPECT_EQ(XWF_OpenItem(reinterpret_cast<void*>(3), 1, 0), nullptr);
    const std::string text = errors.Text();
    // The addresses change from build to build, so the lines are matched by a pattern. The hint
    // about an item ID is optional in it, since the closed handle and the number 3 need not be
    // described alike.
    const std::regex line("xthost: (XWF_\\w+) at 0x[0-9a-f]+: 0x[0-9a-f]+ is not an open handle( \\(an item ID\\?\\))?; "
                          "answered as nothing here, undefined in the real host \\(said once for this call\\)");
    std::vector<std::string> functions;
    std::istringstream lines(text);
    // Every line must have the full form; of each one only the function's name is kept.
    for (std::string one; std::getline(lines, one);) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(one, match, line)) << one;
        functions.push_back(match[1]);
    }
    // XWF_Read stands here twice, once for the loop and once for the call after it, though it was
    // called four times.
    EXPECT_EQ(functions, (std::vector<std::string>{"XWF_Read", "XWF_Read", "XWF_GetVolumeName", "XWF_GetSize",
                                                   "XWF_GetVolumeInformation", "XWF_GetSectorContents",
                                                   "XWF_OpenItem"}));
}

TEST_F(HostFunctions, PropertiesOfItemVolumeAndEvidenceHandles) {
    void* photo = OpenItem(u"/Pictures/photo.jpg");
    // 3022 bytes need two clusters of 2048 bytes, so the space taken is 4096 while the size stays
    // 3022.
    EXPECT_EQ(XWF_GetProp(photo, 0, nullptr), 4096);  // two clusters
    EXPECT_EQ(XWF_GetProp(photo, 1, nullptr), 3022);
    EXPECT_EQ(XWF_GetProp(photo, 2, nullptr), 3022);
    EXPECT_EQ(XWF_GetProp(photo, 4, nullptr), 0x20);  // archive
    EXPECT_EQ(PropText(photo, 8), "/Pictures/photo.jpg");
    EXPECT_EQ(PropText(photo, 9), "photo.jpg");
    // The parent of an item's handle is the handle of its volume.
    EXPECT_EQ(XWF_GetProp(photo, 10, nullptr), reinterpret_cast<std::intptr_t>(sample.VolumeHandle()));
    EXPECT_EQ(XWF_GetProp(photo, 16, nullptr), 1);
    EXPECT_EQ(XWF_GetProp(photo, 3, nullptr), -1);  // no such property
    // The second argument chooses the size: null gives the allocated space, as property 0 does,
    // and 1 gives the size of the data.
    EXPECT_EQ(XWF_GetSize(photo, nullptr), 4096);
    EXPECT_EQ(XWF_GetSize(photo, reinterpret_cast<void*>(1)), 3022);

    EXPECT_EQ(XWF_GetProp(sample.VolumeHandle(), 0, nullptr), kVolumeBytes);
    EXPECT_EQ(PropText(sample.VolumeHandle(), 8), "sample.img");
    EXPECT_EQ(PropText(sample.VolumeHandle(), 9), "Volume 1");
    EXPECT_EQ(XWF_GetProp(sample.VolumeHandle(), 10, nullptr), 0);  // a volume image has no parent
    EXPECT_EQ(XWF_GetProp(sample.EvidenceHandle(), 1, nullptr), kVolumeBytes);
    EXPECT_EQ(PropText(sample.EvidenceHandle(), 9), "sample");

    char16_t name[256];
    // The position in this list is the name type. Types 1 to 3 have a name, and the ones on either
    // side must give an empty text.
    const char* expected[] = {"", "sample.img (FAT16, SAMPLE)", "sample.img", "Volume 1", ""};
    for (std::uint32_t type = 0; type <= 4; ++type) {
        XWF_GetVolumeName(sample.VolumeHandle(), name, type);
        EXPECT_EQ(ToUtf8(name), expected[type]) << "name type " << type;
    }
    // There is no result to check: the call only has to return when given no buffer.
    XWF_GetVolumeName(sample.VolumeHandle(), nullptr, 1);
}

TEST_F(HostFunctions, SelectedBlockComesFromTheVolume) {
    std::int64_t start = -5, end = -5;
    // Before a block is set there is none, and the result says so.
    EXPECT_EQ(XWF_GetBlock(sample.VolumeHandle(), &start, &end), 0);
    EXPECT_EQ(XWF_SetBlock(sample.VolumeHandle(), 512, 1024), 1);
    // Either pointer may be null, so a caller can ask for the start or the end alone.
    EXPECT_EQ(XWF_GetBlock(sample.VolumeHandle(), &start, nullptr), 1);
    EXPECT_EQ(XWF_GetBlock(sample.VolumeHandle(), nullptr, &end), 1);
    EXPECT_EQ(start, 512);
    EXPECT_EQ(end, 1024);
    EXPECT_EQ(XWF_SetBlock(sample.VolumeHandle(), 2048, 1024), 0);  // end before start
    EXPECT_EQ(XWF_SetBlock(sample.VolumeHandle(), -1, 0), 0);       // a negative start
    EXPECT_EQ(XWF_SetBlock(sample.VolumeHandle(), 0, -1), 1);       // an end of -1 clears it
    EXPECT_EQ(XWF_GetBlock(sample.VolumeHandle(), &start, &end), 0);
}

// The last argument is the mode: 0 replaces, 1 appends directly and 2 appends on a new line.
// "password", " found" and "checked" thus become "password found" with "checked" on the line
// below.
TEST_F(HostFunctions, CommentsReplaceAndAppendAsAsked) {
    std::int32_t id = IdOf(u"/Documents/notes.txt");
    EXPECT_EQ(XWF_GetComment(id), nullptr);
    EXPECT_EQ(XWF_AddComment(id, u"password", 0), 1);
    EXPECT_EQ(XWF_AddComment(id, u" found", 1), 1);
    EXPECT_EQ(XWF_AddComment(id, u"checked", 2), 1);
    EXPECT_EQ(ToUtf8(XWF_GetComment(id)), "password found\nchecked");
    EXPECT_EQ(XWF_AddComment(id, u"new", 0), 1);
    EXPECT_EQ(ToUtf8(XWF_GetComment(id)), "new");
    std::int32_t ok = 0;
    // The flag follows from there being a comment; no test code sets it.
    EXPECT_NE(XWF_GetItemInformation(id, 3, &ok) & 0x2000, 0);  // has a comment
    // Replacing with an empty text removes the comment, and reading it then gives null, not an
    // empty string.
    EXPECT_EQ(XWF_AddComment(id, u"", 0), 1);
    EXPECT_EQ(XWF_GetComment(id), nullptr);

    EXPECT_EQ(XWF_AddComment(-1, u"x", 0), 0);
    EXPECT_EQ(XWF_AddComment(9999, u"x", 0), 0);
    EXPECT_EQ(XWF_AddComment(id, nullptr, 0), 0);
    EXPECT_EQ(XWF_GetComment(-1), nullptr);
}

TEST_F(HostFunctions, ReportTablesAreCreatedOnFirstUseAndListedPerItem) {
    std::int32_t notes = IdOf(u"/Documents/notes.txt");
    std::int32_t letter = IdOf(u"/Documents/Old/letter.txt");
    // The result is 1 when the item is newly added to the table and 2 when it was in it already.
    // Whether the table itself is new makes no difference: letter.txt also gets 1 for "Keywords",
    // which exists by then.
    EXPECT_EQ(XWF_AddToReportTable(notes, u"Passwords", 0), 1);
    EXPECT_EQ(XWF_AddToReportTable(notes, u"Passwords", 0), 2);
    EXPECT_EQ(XWF_AddToReportTable(notes, u"Keywords", 0), 1);
    EXPECT_EQ(XWF_AddToReportTable(letter, u"Keywords", 0), 1);
    EXPECT_EQ(XWF_AddToReportTable(-1, u"Keywords", 0), 0);
    EXPECT_EQ(XWF_AddToReportTable(notes, u"", 0), 0);
    EXPECT_EQ(XWF_AddToReportTable(notes, nullptr, 0), 0);

    char16_t list[2048];
    // The repeated call did not add a second association, so there are two, listed in the order
    // they were made.
    EXPECT_EQ(XWF_GetReportTableAssocs(notes, list, 2048), 2);
    EXPECT_EQ(ToUtf8(list), "Passwords, Keywords");
    // A small buffer gets as much as fits, NUL-terminated; the count stays.
    char16_t small[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(XWF_GetReportTableAssocs(notes, small, 5), 2);
    EXPECT_EQ(ToUtf8(small), "Pass");
    EXPECT_EQ(small[5], u'x');
    // Without a buffer, or with a length of 0, the call only counts.
    EXPECT_EQ(XWF_GetReportTableAssocs(notes, nullptr, 2048), 2);
    EXPECT_EQ(XWF_GetReportTableAssocs(notes, list, 0), 2);
    EXPECT_EQ(XWF_GetReportTableAssocs(IdOf(u"/README.TXT"), list, 2048), 0);
    // The buffer still held the list of notes.txt, so an item without tables must empty it.
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(XWF_GetHashSetAssocs(notes, list, 100), 0);
    EXPECT_EQ(list[0], 0);
}

// The evidence object's associations as the host lists them: a label's ID
// (WORD) and an item's ID (LONG) per entry, 6 bytes, label by label or, with
// flag 0x01, by item.
TEST_F(HostFunctions, EvidenceAssociationsListLabelAndItemBackToBack) {
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    const std::int32_t letter = IdOf(u"/Documents/Old/letter.txt");
    // The two orders can be told apart only if the item added second has the lower ID.
    ASSERT_LT(letter, notes);
    void* evidence = xthost::Host::Instance().EvidenceHandle();
    // The odd start value shows that the count is written even when the result is null.
    std::int32_t count = -7;
    EXPECT_EQ(XWF_GetEvObjReportTableAssocs(evidence, 0, &count), nullptr);
    EXPECT_EQ(count, 0);
    // Labels are numbered from 0 in the order of their first use.
    XWF_AddToReportTable(notes, u"Passwords", 0);  // label 0
    XWF_AddToReportTable(letter, u"Keywords", 0);  // label 1
    XWF_AddToReportTable(notes, u"Keywords", 0);
    // Unpacks the list into pairs. Entry i starts at byte 6 * i, with the label in its first 2
    // bytes and the item in the next 4, so the second entry's item begins at byte 8. The values
    // are copied out because an item can lie at an address not aligned for 4 bytes, and a plain
    // struct of the two would be padded to 8.
    const auto entries = [&](std::int32_t flags) {
        std::int32_t listed = 0;
        const auto* list = static_cast<const unsigned char*>(XWF_GetEvObjReportTableAssocs(evidence, flags, &listed));
        std::vector<std::pair<std::uint16_t, std::int32_t>> pairs;
        for (std::int32_t i = 0; list != nullptr && i < listed; ++i) {
            std::uint16_t label = 0;
            std::int32_t item = 0;
            std::memcpy(&label, list + 6 * i, 2);
            std::memcpy(&item, list + 6 * i + 2, 4);
            pairs.emplace_back(label, item);
        }
        return pairs;
    };
    using Pairs = std::vector<std::pair<std::uint16_t, std::int32_t>>;
    // Label by label: label 0 has one item, and label 1 lists its items by ascending ID, although
    // letter.txt was also added to it first.
    EXPECT_EQ(entries(0), (Pairs{{0, notes}, {1, letter}, {1, notes}}));
    // By item: letter.txt has the lower ID and comes first, and then notes.txt with its labels in
    // ascending order.
    EXPECT_EQ(entries(1), (Pairs{{1, letter}, {0, notes}, {1, notes}}));
    // Only the run's evidence object has a list.
    EXPECT_EQ(XWF_GetEvObjReportTableAssocs(xthost::Host::Instance().VolumeHandle(xthost::Host::Instance().Current()),
                                            0, &count),
              nullptr);
}

// Column titles of the columns xthost fills, and the text of their cells.
TEST_F(HostFunctions, BrowserColumnsHaveTitlesAndCellTexts) {
    struct TitleCase {
        std::uint16_t window;
        std::uint16_t column;
        const char* title;  // null: no such column
    };
    // Windows 0, 1 and 65535 are accepted and 2 is not. Column 5 has no title, and the cell test
    // below gets no text for it either.
    for (const TitleCase& c : std::vector<TitleCase>{{0, 4, "Name"},
                                                     {65535, 7, "Ext."},
                                                     {1, 8, "Type"},
                                                     {1, 44, "File count"},
                                                     {0, 57, "Metadata"},
                                                     {0, 5, nullptr},
                                                     {2, 4, nullptr}}) {
        char16_t title[256] = {u'?', 0};
        const std::int32_t exists = XWF_GetColumnTitle(c.window, c.column, title);
        // This compares only whether a title exists, so a row with a null title checks the refusal
        // and nothing more.
        EXPECT_EQ(exists != 0, c.title != nullptr) << c.window << "/" << c.column;
        if (c.title != nullptr) {
            EXPECT_EQ(ToUtf8(title), c.title);
        }
    }

    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    const std::int32_t documents = IdOf(u"/Documents");
    // A result of 0 or more is the length of the text, -1 stands for a column without text and -2
    // for an unknown item.
    struct CellCase {
        std::int32_t item;
        std::uint16_t column;
        std::int32_t result;
        const char* text;
    };
    // An empty cell is not an error: a file has no file count and a folder no extension, and both
    // give 0.
    for (const CellCase& c : std::vector<CellCase>{{notes, 4, 9, "notes.txt"},
                                                   {notes, 7, 3, "txt"},
                                                   {notes, 44, 0, ""},
                                                   {documents, 7, 0, ""},
                                                   {notes, 5, -1, ""},
                                                   {99999, 4, -2, ""}}) {
        // The buffer has one unit more than the host is told.
        char16_t cell[64] = {0};
        EXPECT_EQ(XWF_GetCellText(c.item, nullptr, 0, c.column, cell, 63), c.result) << c.item << "/" << c.column;
        if (c.result >= 0) {
            EXPECT_EQ(ToUtf8(cell), c.text) << c.item << "/" << c.column;
        }
    }
    char16_t cell[64] = {0};
    // A folder's file count as a number, the type as GetItemType gives it.
    ASSERT_GT(XWF_GetCellText(documents, nullptr, 0, 44, cell, 63), 0);
    EXPECT_EQ(ToUtf8(cell), std::to_string(XWF_GetFileCount(documents)));
    char16_t type[64] = {0};
    XWF_GetItemType(notes, type, 0x20000000 | 63);  // the description
    ASSERT_GE(XWF_GetCellText(notes, nullptr, 0, 8, cell, 63), 0);
    EXPECT_EQ(ToUtf8(cell), ToUtf8(type));
    // A short buffer gets what fits and its NUL, never more.
    char16_t shortCell[4] = {u'x', u'x', u'x', u'x'};
    // Three units take two characters and the NUL. The result is 2, the length written and not
    // that of "notes.txt", and the fourth unit stays as it was.
    EXPECT_EQ(XWF_GetCellText(notes, nullptr, 0, 4, shortCell, 3), 2);
    EXPECT_EQ(ToUtf8(shortCell), "no");
    EXPECT_EQ(shortCell[3], u'x');
}

TEST_F(HostFunctions, CreatedItemsJoinTheSnapshotAndReadFromTheirSector) {
    std::int32_t count = static_cast<std::int32_t>(XWF_GetItemCount(nullptr));
    std::int32_t carved = XWF_CreateItem(u"carved.txt", 0);
    // IDs run from 0 without gaps, so a new item gets the old count as its ID.
    EXPECT_EQ(carved, count);
    EXPECT_EQ(XWF_GetItemCount(nullptr), static_cast<std::uint32_t>(count + 1));
    // A created item starts without parent or size, and both read as -1 until they are set.
    EXPECT_EQ(XWF_GetItemParent(carved), -1);
    EXPECT_EQ(XWF_GetItemSize(carved), -1);
    std::int32_t ok = 0;
    EXPECT_EQ(XWF_GetItemInformation(carved, 3, &ok) & 0x8, 0x8);  // virtual

    std::int32_t documents = IdOf(u"/Documents");
    XWF_SetItemParent(carved, documents);
    XWF_SetItemSize(carved, 44);
    // Sector 132 is byte 67584 of the volume. The item has no data of its own: size and sector
    // together say which bytes of the volume it stands for.
    XWF_SetItemOfs(carved, -1, 132);  // where notes.txt lies
    EXPECT_EQ(XWF_GetItemParent(carved), documents);
    EXPECT_EQ(ToUtf8(xthost::Host::Instance().Current()->Snapshot().Path(carved)), "/Documents/carved.txt");
    // The path can be looked up only now that the item has its parent.
    void* handle = OpenItem(u"/Documents/carved.txt");
    std::uint8_t data[64];
    // The read stops at the 44 bytes set as the size, although the volume goes on.
    ASSERT_EQ(XWF_Read(handle, 0, data, sizeof data), 44u);
    EXPECT_EQ(std::memcmp(data, "Meeting notes", 13), 0);

    // No cycles; the file system's own items keep their facts.
    std::int32_t child = XWF_CreateItem(u"child", 0);
    XWF_SetItemParent(child, carved);
    // The child already lies below carved.txt. Putting carved.txt below it would close a loop, and
    // a walk up the parents to build a path would not end. The old parent stays.
    XWF_SetItemParent(carved, child);
    EXPECT_EQ(XWF_GetItemParent(carved), documents);
    XWF_SetItemParent(carved, carved);
    EXPECT_EQ(XWF_GetItemParent(carved), documents);
    std::int32_t readme = IdOf(u"/README.TXT");
    XWF_SetItemSize(readme, 1);
    XWF_SetItemParent(readme, documents);
    XWF_SetItemOfs(readme, 0, 0);
    // The three setters return nothing, so whether they were refused shows only in the values that
    // stayed the same.
    EXPECT_EQ(XWF_GetItemSize(readme), 58);
    EXPECT_EQ(XWF_GetItemParent(readme), 0);
    EXPECT_EQ(XWF_CreateItem(u"", 0), -1);
    EXPECT_EQ(XWF_CreateItem(nullptr, 0), -1);
}

// A created item's sizes and offsets come from the X-Tension: ones whose
// bytes do not fit in the volume read nothing, and nothing wraps.
TEST_F(HostFunctions, CreatedItemsFarPastTheVolumeReadNothing) {
    struct Case {
        std::int64_t firstSector;
        std::int64_t size;
    };
    // INT64_MAX / 512 is the last sector whose byte offset fits in 64 bits. That offset is 511
    // below INT64_MAX, so adding the item's size to it would overflow. One sector further, the
    // multiplication itself does.
    const Case cases[] = {
        {INT64_MAX, 100},
        {INT64_MAX / 512 + 1, 100},        // the sector's byte offset does not fit
        {INT64_MAX / 512, INT64_MAX},      // it fits; reading on from it does not
        {32767, INT64_MAX},                // the last sector: reads to the volume's end only
    };
    for (const Case& far : cases) {
        SCOPED_TRACE(far.firstSector);
        std::int32_t item = XWF_CreateItem(u"far.bin", 0);
        XWF_SetItemSize(item, far.size);
        XWF_SetItemOfs(item, -1, far.firstSector);
        auto data = xthost::ItemData::Open(*xthost::Host::Instance().Current(), item);
        std::uint8_t buffer[1024];
        // Sector 32767 starts at byte 16776704, which leaves 512 bytes up to the volume's end. The
        // other rows start past it.
        std::uint32_t expected = far.firstSector == 32767 ? 512 : 0;
        // The host may also refuse to open such an item; that counts as reading nothing.
        std::int64_t got = data ? data->Read(0, buffer, sizeof buffer) : 0;
        EXPECT_EQ(got, expected);
        if (data) {
            // Here it is the offset inside the item that would overflow once the 1024 bytes are
            // added.
            EXPECT_EQ(data->Read(INT64_MAX - 10, buffer, sizeof buffer), 0);
        }
    }
}

// Gives a digest as hex, or "none" when the host has none. The selector goes into the first four
// bytes of the buffer, which the digest then overwrites.
std::string HashText(std::int32_t id, std::uint32_t selector) {
    std::uint8_t buffer[256] = {};
    std::memcpy(buffer, &selector, sizeof selector);
    if (XWF_GetHashValue(id, buffer) == 0) return "none";
    // The length depends on the hash type in use: 16 bytes for type 7 and otherwise 20. That suits
    // MD5 and SHA-1 only; a longer digest would be cut.
    std::size_t length = XWF_GetVSProp(selector == 1 ? 20 : 21, nullptr) == 7 ? 16 : 20;
    return xthost::HexText(std::vector<std::uint8_t>(buffer, buffer + length));
}

TEST_F(HostFunctions, HashValuesAreTheItemsDigestsComputedOnce) {
    std::int32_t notes = IdOf(u"/Documents/notes.txt");
    EXPECT_EQ(XWF_GetVSProp(20, nullptr), 7);  // MD5
    EXPECT_EQ(XWF_GetVSProp(21, nullptr), 8);  // SHA-1
    std::int32_t ok = 0;
    // Both bits are clear until the digests have been asked for and set afterwards, which shows
    // that the digests are computed on demand and then kept.
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &ok) & 0x140000, 0);
    EXPECT_EQ(HashText(notes, 1), "258aa72266ae74326532d3fff3451a97");
    EXPECT_EQ(HashText(notes, 2), "f8a8393e05b5d62ee9f5ba42bd7dc49c993e1100");
    EXPECT_EQ(XWF_GetItemInformation(notes, 3, &ok) & 0x140000, 0x140000);
    // The MD5 of no data at all: an empty file has a digest, unlike a directory.
    EXPECT_EQ(HashText(IdOf(u"/empty.txt"), 1), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(HashText(IdOf(u"/Documents"), 1), "none");  // directories have none
    EXPECT_EQ(HashText(notes, 3), "none");
    // 257 has 1 as its lowest byte. It must not pass for the primary hash, so the selector is
    // compared as a whole.
    EXPECT_EQ(HashText(notes, 257), "none");
    EXPECT_EQ(HashText(-1, 1), "none");
    EXPECT_EQ(XWF_GetHashValue(notes, nullptr), 0);
}

// The fixture is not used here because the hash types have to be chosen before the evidence is
// attached.
TEST(HostHashTypes, ChosenTypesAreUsed) {
    xthost::Host& host = xthost::Host::Instance();
    host.primaryHash = 9;  // SHA-256
    // 0 means no secondary hash, and asking for it below gives nothing.
    host.secondaryHash = 0;
    {
        AttachedEvidence sample("sample.img");
        std::uint8_t buffer[256] = {1};
        ASSERT_EQ(XWF_GetHashValue(IdOf(u"/Documents/notes.txt"), buffer), 1);
        // Converted here and not by HashText, which does not know the 32 bytes of SHA-256.
        EXPECT_EQ(xthost::HexText(std::vector<std::uint8_t>(buffer, buffer + 32)),
                  "58e448e7462c5eeee15b597049770a560fc0874a99bfa890a82aeaeaca0a8ab7");
        std::uint8_t secondary[256] = {2};
        EXPECT_EQ(XWF_GetHashValue(IdOf(u"/Documents/notes.txt"), secondary), 0);
    }
    // The host is shared, and other tests expect MD5 and SHA-1. The evidence is gone by now, at
    // the end of the block above.
    host.primaryHash = 7;
    host.secondaryHash = 8;
}

// Every function the host does not offer answers "not available" and leaves
// its pointer arguments alone, whatever they point to.
TEST(UnavailableFunctions, AnswerNotAvailableWithoutTouchingArguments) {
    void* junk = reinterpret_cast<void*>(0x10);  // would crash if used
    auto* text = reinterpret_cast<char16_t*>(0x10);
    auto* number = reinterpret_cast<std::int32_t*>(0x10);
    EXPECT_EQ(XWF_SectorIO(0, 0, 1, junk, reinterpret_cast<std::uint32_t*>(0x10)), 0u);
    EXPECT_EQ(XWF_GetEvObjReportTableAssocs(junk, 0, number), nullptr);  // no such evidence object
    EXPECT_EQ(XWF_Search(junk, junk), -1);
    EXPECT_EQ(XWF_GetWindow(junk, 0), nullptr);
    EXPECT_EQ(XWF_PrepareTextAccess(0x01, nullptr), 0u);
    EXPECT_EQ(XWF_GetText(junk, 0x01, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(XWF_GetColumnTitle(1, 9999, text), 0);  // no such column
    EXPECT_EQ(XWF_GetVSProp(1, junk), -1);
}

// Without evidence (XT_About runs before any), the item functions have no
// snapshot to answer from.
TEST(NoEvidence, ItemFunctionsAnswerNotAvailable) {
    // Makes the test independent of the order in which tests run: whatever was attached before is
    // detached.
    xthost::Host::Instance().Attach(nullptr);
    EXPECT_EQ(XWF_GetItemCount(nullptr), 0u);
    EXPECT_EQ(XWF_GetItemName(0), nullptr);
    EXPECT_EQ(XWF_CreateItem(u"x", 0), -1);
    EXPECT_EQ(XWF_AddComment(0, u"x", 0), 0);
    // The error values differ from function to function. Here 0 would read as a folder without
    // files.
    EXPECT_EQ(XWF_GetFileCount(0), 0xFFFFFFFFu);
    EXPECT_EQ(XWF_FindItem1(0, u"x", 0, 0), -1);
    EXPECT_EQ(XWF_GetItemType(0, nullptr, 0x20000000 | 100), -1);
    EXPECT_EQ(XWF_SetItemInformation(0, 64, 0x20), 0);
    EXPECT_EQ(XWF_AddExtractedMetadata(0, u"x", 0), 0);
    EXPECT_EQ(XWF_GetExtractedMetadata(0), nullptr);
    EXPECT_EQ(XWF_GetFirstEvObj(nullptr), nullptr);
    EXPECT_EQ(XWF_GetEvObj(1), nullptr);
    // The buffer starts with a valid selector, so it is the missing evidence that makes the call
    // fail.
    std::uint8_t buffer[256] = {1};
    EXPECT_EQ(XWF_SetHashValue(0, buffer, 1), 0);
    EXPECT_EQ(XWF_GetHashValue(0, buffer), 0);
}

}  // namespace
}  // namespace xthost_test
