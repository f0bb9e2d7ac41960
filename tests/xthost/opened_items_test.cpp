// XWF_OpenItem and XWF_Close on the sample evidence: plain data, slack,
// text as UTF-8 and UTF-16LE with and without a byte-order mark, items
// without text, the flags the host cannot serve, and the contract faults of
// XWF_Close; the text conversion on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/xthost/captured_host_errors.h"
#include "tests/xthost/sample_evidence.h"
#include "xthost/evidence/item_data.h"
#include "xthost/evidence/item_text.h"
#include "xthost/functions/xwf_functions.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"

namespace xthost_test {
namespace {

constexpr char kNotes[] = "Meeting notes\nThe wifi password is hunter2.\n";
constexpr char kChat[] = "Meet at midnight, bring hunter2.";

// All that XWF_Read gives of a handle, read past its end.
std::string ReadAll(void* handle) {
    std::vector<std::uint8_t> buffer(64 * 1024);
    const std::uint32_t got = XWF_Read(handle, 0, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    return std::string(buffer.begin(), buffer.begin() + got);
}

std::string Utf16Le(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

// Handles left open go with the evidence: attaching other evidence clears them.
class OpenedItems : public ::testing::Test {
protected:
    static void* Open(const AttachedEvidence& image, std::size_t volume, const std::u16string& path,
                      std::uint32_t flags) {
        return XWF_OpenItem(image.VolumeHandle(volume), IdOf(path), flags);
    }
};

TEST_F(OpenedItems, PlainAndSlackDataOfAFile) {
    AttachedEvidence sample("sample.img");
    void* plain = Open(sample, 0, u"/Documents/notes.txt", 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ReadAll(plain), kNotes);
    EXPECT_EQ(XWF_GetSize(plain, nullptr), 2048);
    EXPECT_EQ(XWF_GetSize(plain, reinterpret_cast<void*>(1)), 44);

    // With slack: to the end of the one cluster, the bytes the volume holds there.
    void* slack = Open(sample, 0, u"/Documents/notes.txt", 0x0001);
    ASSERT_NE(slack, nullptr);
    const std::string withSlack = ReadAll(slack);
    ASSERT_EQ(withSlack.size(), 2048u);
    EXPECT_EQ(withSlack.substr(0, 44), kNotes);
    std::int64_t sector = 0;
    XWF_GetItemOfs(IdOf(u"/Documents/notes.txt"), nullptr, &sector);
    std::string cluster(2048, '\0');
    ASSERT_EQ(XWF_Read(sample.VolumeHandle(), sector * 512, reinterpret_cast<std::uint8_t*>(cluster.data()), 2048),
              2048u);
    EXPECT_EQ(withSlack, cluster);
    EXPECT_EQ(XWF_GetSize(slack, nullptr), 2048);
    EXPECT_EQ(XWF_GetSize(slack, reinterpret_cast<void*>(1)), 44);

    // Flags that change nothing here, and a fragmented file read whole.
    for (std::uint32_t flags : {0x0002u, 0x0008u, 0x0080u, 0x8000u}) {
        SCOPED_TRACE(flags);
        void* handle = Open(sample, 0, u"/Documents/notes.txt", flags);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(ReadAll(handle), kNotes);
    }
    void* big = Open(sample, 0, u"/Logs/big.bin", 0);
    EXPECT_EQ(ReadAll(big).substr(4088, 16), "ccccFRAGMENTcccc");
}

TEST_F(OpenedItems, TextAsUtf8AndUtf16WithAndWithoutAMark) {
    AttachedEvidence disk("sample-disk.img");
    struct Case {
        std::size_t volume;
        const char16_t* path;  // notes.txt is ASCII, chat.txt UTF-16LE after its mark
        std::uint32_t flags;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, u"/Documents/notes.txt", 0x0400, kNotes},
        {0, u"/Documents/notes.txt", 0x1400, std::string("\xEF\xBB\xBF") + kNotes},
        {0, u"/Documents/notes.txt", 0x0800, Utf16Le(kNotes)},
        {0, u"/Documents/notes.txt", 0x1800, "\xFF\xFE" + Utf16Le(kNotes)},
        {1, u"/chat.txt", 0x0400, kChat},
        {1, u"/chat.txt", 0x1400, std::string("\xEF\xBB\xBF") + kChat},
        {1, u"/chat.txt", 0x0800, Utf16Le(kChat)},
        {1, u"/chat.txt", 0x1800, "\xFF\xFE" + Utf16Le(kChat)},
        // Slack has no part in a text.
        {1, u"/chat.txt", 0x0401, kChat},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(xthost::ToUtf8(test.path) + " " + std::to_string(test.flags));
        XWF_SelectVolumeSnapshot(disk.VolumeHandle(test.volume));
        void* text = Open(disk, test.volume, test.path, test.flags);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(ReadAll(text), test.expected);
        for (std::uintptr_t which = 0; which <= 2; ++which)
            EXPECT_EQ(XWF_GetSize(text, reinterpret_cast<void*>(which)),
                      static_cast<std::int64_t>(test.expected.size()));
        EXPECT_EQ(XWF_GetProp(text, 1, nullptr), static_cast<std::int64_t>(test.expected.size()));
        // Reads within the text stop at its end.
        std::uint8_t tail[8];
        EXPECT_EQ(XWF_Read(text, static_cast<std::int64_t>(test.expected.size()) - 2, tail, 8), 2u);
    }
}

TEST_F(OpenedItems, WhatCannotBeOpenedGivesNull) {
    AttachedEvidence sample("sample.img");
    void* volume = sample.VolumeHandle();
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    // Binary data has no text; no alternative data; no PDF; two conversions.
    EXPECT_EQ(XWF_OpenItem(volume, IdOf(u"/Pictures/photo.jpg"), 0x0400), nullptr);
    EXPECT_EQ(XWF_OpenItem(volume, IdOf(u"/Pictures/diagram.png"), 0x0800), nullptr);
    EXPECT_EQ(XWF_OpenItem(volume, notes, 0x0010), nullptr);
    EXPECT_EQ(XWF_OpenItem(volume, notes, 0x0200), nullptr);
    EXPECT_EQ(XWF_OpenItem(volume, notes, 0x0C00), nullptr);
    // No such item; not a volume handle.
    EXPECT_EQ(XWF_OpenItem(volume, -1, 0), nullptr);
    EXPECT_EQ(XWF_OpenItem(volume, 1 << 30, 0), nullptr);
    EXPECT_EQ(XWF_OpenItem(sample.EvidenceHandle(), notes, 0), nullptr);
    EXPECT_EQ(XWF_OpenItem(nullptr, notes, 0), nullptr);
    EXPECT_EQ(xthost::Host::Instance().Handles().ExtensionHandlesOpen(), 0u);
    // A file of text that libmagic calls text despite its name.
    void* holiday = Open(sample, 0, u"/Pictures/holiday.jpg", 0x0400);
    EXPECT_EQ(ReadAll(holiday), "This is not a picture, whatever its name says.\n");
}

TEST_F(OpenedItems, CloseFreesOnceAndReportsEveryOtherClose) {
    AttachedEvidence sample("sample.img");
    CapturedHostErrors errors;
    void* item = Open(sample, 0, u"/Documents/notes.txt", 0);
    ASSERT_NE(item, nullptr);
    auto& handles = xthost::Host::Instance().Handles();
    EXPECT_EQ(handles.ExtensionHandlesOpen(), 1u);
    XWF_Close(item);
    EXPECT_EQ(handles.ExtensionHandlesOpen(), 0u);
    EXPECT_EQ(errors.Text(), "");
    std::uint8_t byte = 0;
    EXPECT_EQ(XWF_Read(item, 0, &byte, 1), 0u);  // closed: names nothing now

    // A second close; the host's own item handle (it stays open); the
    // evidence; a value never given out. A volume is left open, silently.
    XWF_Close(item);
    void* hostItem = handles.OpenItem(xthost::ItemData::Open(*sample.evidence->Volumes()[0],
                                                             IdOf(u"/Documents/notes.txt")));
    XWF_Close(hostItem);
    EXPECT_EQ(ReadAll(hostItem), kNotes);
    handles.Close(hostItem);
    XWF_Close(sample.EvidenceHandle());
    XWF_Close(reinterpret_cast<void*>(0x1234));
    XWF_Close(sample.VolumeHandle());
    EXPECT_EQ(ReadAll(sample.VolumeHandle()).size(), 64u * 1024);
    const std::string text = errors.Text();
    std::size_t faults = 0;
    for (std::size_t at = text.find("xthost: contract fault: XWF_Close: "); at != std::string::npos;
         at = text.find("xthost: contract fault: XWF_Close: ", at + 1))
        ++faults;
    EXPECT_EQ(faults, 4u) << text;
    EXPECT_NE(text.find("not open (closed already, or never given out) (0x1234)"), std::string::npos) << text;
    EXPECT_NE(text.find("a handle the host owns"), std::string::npos) << text;
}

TEST(ItemText, EncodingsAreToldAndConverted) {
    struct Case {
        std::string bytes;
        xthost::TextForm form;
        bool withMark;
        std::optional<std::string> expected;
    };
    const std::string cafe = "Caf\xC3\xA9 au lait, s'il vous pla\xC3\xAEt.\n";
    const std::vector<Case> cases = {
        {cafe, xthost::TextForm::kUtf8, false, cafe},
        {"\xEF\xBB\xBF" + cafe, xthost::TextForm::kUtf8, false, cafe},
        {"\xEF\xBB\xBF" + cafe, xthost::TextForm::kUtf8, true, "\xEF\xBB\xBF" + cafe},
        {"Caf\xE9 au lait, s'il vous pla\xEEt.\n", xthost::TextForm::kUtf8, false, cafe},
        {cafe, xthost::TextForm::kUtf16Le, false,
         Utf16Le("Caf") + "\xE9" + std::string(1, '\0') + Utf16Le(" au lait, s'il vous pla") + "\xEE" +
             std::string(1, '\0') + Utf16Le("t.\n")},
        {"\xFE\xFF" + std::string("\0h\0i\0\n", 6), xthost::TextForm::kUtf8, false, "hi\n"},
        // Binary data and nothing at all have no text.
        {std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0", 20), xthost::TextForm::kUtf8, false,
         std::nullopt},
        {std::string("\0\x01\x02\x03\xFF\xFE\0\0\x80\x81", 10), xthost::TextForm::kUtf16Le, false, std::nullopt},
        {"", xthost::TextForm::kUtf8, false, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.bytes);
        EXPECT_EQ(xthost::ConvertText(test.bytes, test.form, test.withMark), test.expected);
    }
}

}  // namespace
}  // namespace xthost_test
