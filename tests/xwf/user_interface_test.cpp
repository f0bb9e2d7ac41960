// Messages, progress and user interface: message-window lines with the
// script's name, the progress window, the message pump, the file dialogs and
// the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "host/current_script.h"
#include "platform/stand_in_host.h"
#include "tests/xwf/script.h"

namespace xwftest {
namespace {

class XwfUserInterface : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::Reset();
        DrainQueue();
    }
    void TearDown() override {
        host::SetCurrentScriptName(nullptr);
        // Callbacks registered by a test point at its locals or at dispatched_, so they are
        // removed before the fixture is destroyed.
        StandIn_SetDispatchObserver(nullptr, nullptr);
        StandIn_SetFileDialogHandler(nullptr, nullptr);
        DrainQueue();
    }

    static void DrainQueue() {
        MSG message{};
        // Messages are removed without being dispatched, so an observer sees none of them;
        // PeekMessageW returns 0 on an empty queue instead of waiting.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        }
    }
    static void Post(UINT message, WPARAM wParam = 0) {
        // A failed ASSERT returns from Post only, not from the test that called it.
        ASSERT_NE(PostThreadMessageW(GetCurrentThreadId(), message, wParam, 0), 0);
    }
    // Records the messages that DispatchMessageW hands on.
    void ObserveDispatch() {
        StandIn_SetDispatchObserver(
            [](const MSG* message, void* context) -> LRESULT {
                static_cast<std::vector<UINT>*>(context)->push_back(message->message);
                return 0;
            },
            &dispatched_);
    }

    std::vector<UINT> dispatched_;
};

TEST_F(XwfUserInterface, OutputMessageWritesScriptNameColonMessage) {
    struct Case {
        const char16_t* scriptName;
        std::string call;
        std::vector<std::string> lines;
        std::uint32_t flags = 0;
    };
    // A flags value of -1 is expected as its 32-bit pattern, 0xFFFFFFFF. Backslashes are doubled
    // so that Python, not C++, reads the escapes; an embedded NUL cuts the text, leaving "before".
    const std::vector<Case> cases = {
        {u"carve.py", "xwf.OutputMessage('done', 0)", {"carve.py: done"}},
        {u"carve.py", "xwf.OutputMessage('done', 7)", {"carve.py: done"}, 7},
        {u"carve.py", "xwf.OutputMessage('done', -1)", {"carve.py: done"}, 0xFFFFFFFFu},
        // Exactly one line feed writes nothing; anything else is written whole.
        {u"carve.py", "xwf.OutputMessage('\\n', 0)", {}},
        {u"carve.py", "xwf.OutputMessage('\\n\\n', 0)", {"carve.py: \n\n"}},
        {u"carve.py", "xwf.OutputMessage('\\r\\n', 0)", {"carve.py: \r\n"}},
        {u"carve.py", "xwf.OutputMessage(' \\n', 0)", {"carve.py:  \n"}},
        {u"carve.py", "xwf.OutputMessage('line\\n', 0)", {"carve.py: line\n"}},
        {u"carve.py", "xwf.OutputMessage('', 0)", {"carve.py: "}},
        {u"carve.py", "xwf.OutputMessage('before\\0after', 0)", {"carve.py: before"}},
        {u"\u00e9t\u00e9.py", "xwf.OutputMessage('\\U0001F600', 0)", {"\u00e9t\u00e9.py: \U0001F600"}},
        // Outside a script's pass there is no name.
        {nullptr, "xwf.OutputMessage('done', 0)", {": done"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.call);
        testhost::Reset();
        host::SetCurrentScriptName(testCase.scriptName);
        // The call returns 0 even when the lone line feed writes nothing.
        EXPECT_EQ(Evaluate(testCase.call).text, "0");
        EXPECT_EQ(testhost::MessageTexts(), testCase.lines);
        for (const testhost::Message& message : testhost::Messages()) EXPECT_EQ(message.flags, testCase.flags);
    }
}

TEST_F(XwfUserInterface, OutputMessageWritesNothingOnBadArguments) {
    host::SetCurrentScriptName(u"carve.py");
    Check({"xwf.OutputMessage('done')", {}, "TypeError: XWF_OutputMessage_Wrapper expected 2 arguments, got 1"});
    Check({"xwf.OutputMessage('done', '0')", {}, "TypeError"});
    Check({"xwf.OutputMessage(None, 0)", {}, "TypeError"});
    // 2**32 is one more than 32 bits hold, so it raises instead of wrapping to 0.
    Check({"xwf.OutputMessage('done', 2**32)", {}, "OverflowError"});
}

TEST_F(XwfUserInterface, ProgressCallsPassTheirValuesOn) {
    // Values are passed on unclamped: 150 stays 150, and -1 arrives as 2^32 - 1 = 4294967295.
    // HideProgress accepts extra arguments and ignores them.
    const std::vector<HostCase> cases = {
        {"xwf.ShowProgress('Carving')", {"XWF_ShowProgress(\"Carving\", 0)"}, "0"},
        {"xwf.ShowProgress('Carving', 3)", {"XWF_ShowProgress(\"Carving\", 3)"}, "0"},
        {"xwf.ShowProgress('Carving', 'x')", {}, "TypeError"},
        {"xwf.ShowProgress()", {}, "TypeError: ShowProgress expected at least 1 argument, got 0"},
        {"xwf.SetProgressPercentage(150)", {"XWF_SetProgressPercentage(150)"}, "0"},
        {"xwf.SetProgressPercentage(-1)", {"XWF_SetProgressPercentage(4294967295)"}, "0"},
        {"xwf.SetProgressPercentage(50.5)", {}, "TypeError"},
        {"xwf.SetProgressDescription('half way')", {"XWF_SetProgressDescription(\"half way\")"}, "0"},
        {"xwf.HideProgress()", {"XWF_HideProgress()"}, "0"},
        {"xwf.HideProgress(1, 2)", {"XWF_HideProgress()"}, "0"},
    };
    for (const HostCase& testCase : cases) Check(testCase);
}

TEST_F(XwfUserInterface, EachPumpingCallHandlesAtMostOneMessage) {
    ObserveDispatch();
    for (UINT message = WM_USER + 1; message <= WM_USER + 5; ++message) Post(message);
    Post(WM_QUIT);
    // The counts below start from these six, so a wrong start ends the test.
    ASSERT_EQ(StandIn_QueuedMessageCount(), 6u);

    // Three different calls take one message each: 6, 5, 4, 3.
    EXPECT_EQ(Evaluate("xwf.ProcessMessages()").text, "0");
    EXPECT_EQ(StandIn_QueuedMessageCount(), 5u);
    EXPECT_EQ(Evaluate("xwf.SetProgressPercentage(150)").text, "0");
    EXPECT_EQ(StandIn_QueuedMessageCount(), 4u);
    EXPECT_EQ(Evaluate("xwf.HideProgress()").text, "0");
    EXPECT_EQ(StandIn_QueuedMessageCount(), 3u);
    // Calls that do not pump leave the queue alone.
    Evaluate("xwf.ShowProgress('c')");
    Evaluate("xwf.SetProgressDescription('d')");
    Evaluate("xwf.OutputMessage('m', 0)");
    EXPECT_EQ(StandIn_QueuedMessageCount(), 3u);
    // WM_QUIT is dispatched like any other message.
    Evaluate("[xwf.ProcessMessages(1, 2) for _ in range(5)]");
    EXPECT_EQ(StandIn_QueuedMessageCount(), 0u);
    // Equality with the posting order shows that each message was dispatched once and none was
    // only removed.
    EXPECT_EQ(dispatched_,
              (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_USER + 5, WM_QUIT}));
}

TEST_F(XwfUserInterface, PumpingAnEmptyQueueReturnsAtOnce) {
    ObserveDispatch();
    // A call that waited for a message would hang here, since nothing was posted.
    EXPECT_EQ(Evaluate("xwf.ProcessMessages()").text, "0");
    EXPECT_TRUE(dispatched_.empty());
}

// What a dialog was handed, and how it answers.
struct Dialog {
    // Shallow copies: their pointers may be stale once the dialog call returns, so they are
    // compared but not followed.
    std::vector<OPENFILENAMEW> records;
    std::vector<int> kinds;
    std::vector<std::u16string> titles;
    std::u16string answer;  // written when `choose`
    bool choose = false;
};

// Plays the user: records what must be examined later, then either writes the answer into the
// caller's buffer and returns TRUE, or cancels with FALSE and leaves the buffer alone.
BOOL AnswerDialog(OPENFILENAMEW* record, int isSave, void* context) {
    auto& dialog = *static_cast<Dialog*>(context);
    dialog.records.push_back(*record);
    dialog.kinds.push_back(isSave);
    // Constructing a string from null is undefined, so a missing title is stored as a marker that
    // fails the comparison.
    dialog.titles.emplace_back(record->lpstrTitle == nullptr ? u"(none)" : record->lpstrTitle);
    if (!dialog.choose) return FALSE;
    // The answer and its NUL must fit in nMaxFile units.
    std::copy(dialog.answer.begin(), dialog.answer.end(), record->lpstrFile);
    record->lpstrFile[dialog.answer.size()] = u'\0';
    return TRUE;
}

TEST_F(XwfUserInterface, FileDialogsAskWithABareRecordAndReturnTheChoice) {
    struct Case {
        std::string call;
        int isSave;
        std::u16string title;
    };
    const std::vector<Case> dialogs = {
        {"xwf.GetOpenFileName()", 0, u"Please select a file to open"},
        {"xwf.GetSaveFileName()", 1, u"Please select a file to save"},
    };
    for (const Case& testCase : dialogs) {
        SCOPED_TRACE(testCase.call);
        Dialog dialog;
        // Each pass registers its own Dialog, since the previous one went out of scope.
        StandIn_SetFileDialogHandler(&AnswerDialog, &dialog);
        dialog.choose = true;
        // The pair D83D DCC1 is U+1F4C1, one character in the result. repr doubles each backslash
        // and the C++ literal doubles it again.
        dialog.answer = u"C:\\Evidence\\case \xD83D\xDCC1\\notes.txt";
        EXPECT_EQ(Evaluate(testCase.call).text, "'C:\\\\Evidence\\\\case 📁\\\\notes.txt'");
        dialog.choose = false;
        EXPECT_EQ(Evaluate(testCase.call).text, "''");

        ASSERT_EQ(dialog.records.size(), 2u);
        EXPECT_EQ(dialog.kinds, (std::vector<int>{testCase.isSave, testCase.isSave}));
        EXPECT_EQ(dialog.titles, (std::vector<std::u16string>{testCase.title, testCase.title}));
        // Only the size, the file buffer and the title are set.
        const OPENFILENAMEW& record = dialog.records[1];
        // With 8-byte pointers the structure takes 152 bytes.
        EXPECT_EQ(record.lStructSize, 152u);
        EXPECT_EQ(record.nMaxFile, 260u);
        EXPECT_NE(record.lpstrFile, nullptr);
        // Gathers the remaining fields, so that one comparison with a zeroed record covers them.
        const auto others = [](const OPENFILENAMEW& r) {
            return std::make_tuple(r.hwndOwner, r.hInstance, r.lpstrFilter, r.lpstrCustomFilter, r.nMaxCustFilter,
                                   r.nFilterIndex, r.lpstrFileTitle, r.nMaxFileTitle, r.lpstrInitialDir, r.Flags,
                                   r.nFileOffset, r.nFileExtension, r.lpstrDefExt, r.lCustData, r.lpfnHook,
                                   r.lpTemplateName, r.pvReserved, r.dwReserved, r.FlagsEx);
        };
        EXPECT_TRUE(others(record) == others(OPENFILENAMEW{}));
        EXPECT_TRUE(testhost::Calls().empty());
    }
}

TEST_F(XwfUserInterface, FileDialogStartsWithoutAProposedName) {
    // Starts non-empty, so a handler that never ran cannot pass.
    std::u16string proposed = u"unset";
    // lpstrFile doubles as the proposed name on input, so its first unit must be NUL before the
    // dialog opens.
    StandIn_SetFileDialogHandler(
        [](OPENFILENAMEW* record, int, void* context) -> BOOL {
            *static_cast<std::u16string*>(context) = record->lpstrFile;
            return FALSE;
        },
        &proposed);
    EXPECT_EQ(Evaluate("xwf.GetOpenFileName()").text, "''");
    EXPECT_EQ(proposed, u"");
}

TEST_F(XwfUserInterface, AllocConsoleReturnsTheEmptyStr) {
    // The fixture does not reset this count, so the test compares the difference.
    const std::size_t before = StandIn_AllocConsoleCount();
    EXPECT_EQ(Evaluate("xwf.AllocConsole()").text, "''");
    EXPECT_EQ(Evaluate("xwf.AllocConsole(1)").text, "''");
    EXPECT_EQ(StandIn_AllocConsoleCount(), before + 2);
    EXPECT_TRUE(testhost::Calls().empty());
}

}  // namespace
}  // namespace xwftest
