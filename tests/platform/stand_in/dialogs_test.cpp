#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "platform/stand_in_host.h"
#include "platform/win32.h"

namespace {

// The buffer starts as 32 '#' units, so a unit that is still '#' was not written. record_ points
// into buffer_, which therefore must not be reallocated during a test.
class DialogTest : public testing::Test {
protected:
    DialogTest() : buffer_(32, u'#') {
        record_.lStructSize = sizeof(OPENFILENAMEW);
        record_.lpstrFile = buffer_.data();
        record_.nMaxFile = static_cast<DWORD>(buffer_.size());
    }
    // A handler stays set after its test, and its context points to that test's locals, so it must
    // not be left for the next one.
    void TearDown() override { StandIn_SetFileDialogHandler(nullptr, nullptr); }

    std::u16string buffer_;
    OPENFILENAMEW record_{};
};

// An error is planted first to show that a cancelled dialog resets it to 0 and does not leave the
// old one standing.
TEST_F(DialogTest, WithoutHandlerEveryDialogIsCancelled) {
    StandIn_SetDialogError(FNERR_BUFFERTOOSMALL);
    EXPECT_FALSE(GetOpenFileNameW(&record_));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(GetSaveFileNameW(&record_));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// The sizes tried lie below, between and above the two that are taken: 136, used in the next test,
// and sizeof(OPENFILENAMEW). The count must stay 0, since a record of unknown size must not reach
// the handler.
TEST_F(DialogTest, RecordOfAnotherSizeIsRefused) {
    int calls = 0;
    StandIn_SetFileDialogHandler(
        [](OPENFILENAMEW*, int, void* context) -> BOOL { return ++*static_cast<int*>(context); }, &calls);
    for (DWORD size : {DWORD{0}, DWORD{100}, DWORD{144}, DWORD{160}}) {
        record_.lStructSize = size;
        EXPECT_FALSE(GetOpenFileNameW(&record_)) << size;
        EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE) << size;
    }
    EXPECT_EQ(calls, 0);
}

// The size of the record before Windows 2000 (OPENFILENAME_SIZE_VERSION_400W),
// which programs built for older Windows still give.
TEST_F(DialogTest, RecordOfTheOlderSizeIsTaken) {
    int calls = 0;
    // The handler returns the raised count, so its first call gives 1, which also serves as TRUE.
    StandIn_SetFileDialogHandler(
        [](OPENFILENAMEW*, int, void* context) -> BOOL { return ++*static_cast<int*>(context); }, &calls);
    record_.lStructSize = 136;
    EXPECT_TRUE(GetOpenFileNameW(&record_));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(calls, 1);
}

// Travels through the handler's context pointer, because a lambda that converts to a plain
// function pointer cannot capture.
struct HandlerLog {
    std::vector<int> kinds;
    OPENFILENAMEW* record = nullptr;
};

TEST_F(DialogTest, HandlerAnswersOpenAndSave) {
    HandlerLog log;
    StandIn_SetFileDialogHandler(
        [](OPENFILENAMEW* record, int isSave, void* context) -> BOOL {
            auto* seen = static_cast<HandlerLog*>(context);
            seen->kinds.push_back(isSave);
            seen->record = record;
            const char16_t* file = u"/data/out.txt";
            return StandIn_AnswerFileDialog(record, &file, 1);
        },
        &log);
    EXPECT_TRUE(GetOpenFileNameW(&record_));
    EXPECT_TRUE(GetSaveFileNameW(&record_));
    EXPECT_EQ(log.kinds, (std::vector<int>{0, 1}));
    // The handler gets the caller's own record and not a copy, so what it writes there reaches the
    // caller.
    EXPECT_EQ(log.record, &record_);
    EXPECT_EQ(std::u16string(buffer_.c_str()), u"/data/out.txt");
}

// The dialog must not reset the error after the handler returns, or this failure would look like a
// cancelled dialog.
TEST_F(DialogTest, HandlerCanReportAFailure) {
    StandIn_SetFileDialogHandler(
        [](OPENFILENAMEW*, int, void*) -> BOOL {
            StandIn_SetDialogError(CDERR_DIALOGFAILURE);
            return FALSE;
        },
        nullptr);
    EXPECT_FALSE(GetOpenFileNameW(&record_));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
}

// Offsets count UTF-16 units from the start of the buffer. maxFile may be at most 32, the real
// size of buffer_. neededUnits is looked at only when the error is FNERR_BUFFERTOOSMALL.
struct AnswerCase {
    const char* what;
    DWORD flags;
    std::vector<std::u16string> files;
    DWORD maxFile;
    bool answered;
    std::u16string written;  // the buffer's first units when answered
    WORD fileOffset;
    WORD fileExtension;
    DWORD error;
    WORD neededUnits;  // the buffer's first unit when it was too small
};

class Answers : public DialogTest, public testing::WithParamInterface<AnswerCase> {};

constexpr DWORD multiSelect = OFN_ALLOWMULTISELECT | OFN_EXPLORER;

TEST_P(Answers, FillTheBufferAsTheWindowsDialogDoes) {
    const AnswerCase& c = GetParam();
    std::vector<const char16_t*> files;
    for (const auto& file : c.files) files.push_back(file.c_str());
    record_.Flags = c.flags;
    record_.nMaxFile = c.maxFile;
    EXPECT_EQ(StandIn_AnswerFileDialog(&record_, files.data(), files.size()) != 0, c.answered);
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    if (c.answered) {
        // Where written ends in '#', the comparison also proves that nothing was stored after the
        // last nul.
        EXPECT_EQ(buffer_.substr(0, c.written.size()), c.written);
        EXPECT_EQ(record_.nFileOffset, c.fileOffset);
        EXPECT_EQ(record_.nFileExtension, c.fileExtension);
    } else if (c.error == FNERR_BUFFERTOOSMALL) {
        // The first unit carries the size needed, and the untouched second one shows that no part
        // of a path was written.
        EXPECT_EQ(buffer_[0], c.neededUnits);
        EXPECT_EQ(buffer_[1], u'#');
    }
}

using namespace std::string_literals;

// In /scripts/hits.py the name starts at 9 and the extension at 14. Without a dot the extension
// offset is that of the final nul, and after a closing dot it is 0. Several files are stored as
// folder, names and an extra nul: /s, a.py and b.py need 3 + 5 + 5 + 1 = 14 units, so 13 is too
// small. A single file under multiselect also gets the extra nul: /s/a.py needs 7 + 2 = 9. The s
// suffix keeps the nuls inside the expected strings.
INSTANTIATE_TEST_SUITE_P(
    Selections, Answers,
    testing::Values(
        AnswerCase{"single", 0, {u"/scripts/hits.py"}, 32, true, u"/scripts/hits.py\0#"s, 9, 14, 0, 0},
        AnswerCase{"single_multiselect_ends_with_two_nuls",
                   multiSelect,
                   {u"/scripts/hits.py"},
                   32,
                   true,
                   u"/scripts/hits.py\0\0#"s,
                   9,
                   14,
                   0,
                   0},
        AnswerCase{"single_without_extension", 0, {u"/scripts/notes"}, 32, true, u"/scripts/notes\0"s, 9, 14, 0, 0},
        AnswerCase{"single_ending_in_a_dot", 0, {u"/scripts/notes."}, 32, true, u"/scripts/notes.\0"s, 9, 0, 0, 0},
        AnswerCase{"single_filling_the_buffer", multiSelect, {u"/s/a.py"}, 9, true, u"/s/a.py\0\0"s, 3, 5, 0, 0},
        AnswerCase{"several",
                   multiSelect,
                   {u"/scripts/a.py", u"/scripts/b.py"},
                   32,
                   true,
                   u"/scripts\0a.py\0b.py\0\0#"s,
                   9,
                   0,
                   0,
                   0},
        AnswerCase{
            "several_in_the_root", multiSelect, {u"/a.py", u"/b.py"}, 32, true, u"/\0a.py\0b.py\0\0"s, 2, 0, 0, 0},
        AnswerCase{"single_too_long", 0, {u"/scripts/hits.py"}, 16, false, u"", 0, 0, FNERR_BUFFERTOOSMALL, 17},
        AnswerCase{
            "single_multiselect_too_long", multiSelect, {u"/s/a.py"}, 8, false, u"", 0, 0, FNERR_BUFFERTOOSMALL, 9},
        AnswerCase{
            "several_too_long", multiSelect, {u"/s/a.py", u"/s/b.py"}, 13, false, u"", 0, 0, FNERR_BUFFERTOOSMALL, 14},
        AnswerCase{"several_in_two_folders",
                   multiSelect,
                   {u"/s/a.py", u"/t/b.py"},
                   32,
                   false,
                   u"",
                   0,
                   0,
                   CDERR_DIALOGFAILURE,
                   0},
        AnswerCase{"several_without_multiselect",
                   OFN_EXPLORER,
                   {u"/s/a.py", u"/s/b.py"},
                   32,
                   false,
                   u"",
                   0,
                   0,
                   CDERR_DIALOGFAILURE,
                   0},
        AnswerCase{"none", multiSelect, {}, 32, false, u"", 0, 0, CDERR_DIALOGFAILURE, 0}),
    CaseName());

// The title buffer is an exact fit: hits.py is 7 units and its nul the eighth.
TEST_F(DialogTest, FileTitleGetsTheBareName) {
    std::u16string title(8, u'#');
    record_.lpstrFileTitle = title.data();
    record_.nMaxFileTitle = static_cast<DWORD>(title.size());
    const char16_t* file = u"/scripts/hits.py";
    ASSERT_TRUE(StandIn_AnswerFileDialog(&record_, &file, 1));
    EXPECT_EQ(std::u16string(title.c_str()), u"hits.py");
}

}  // namespace
