// XT_About: the selection dialog, storing the choice, the banner, and the
// scripts' own XT_About.
#include <regex>

#include "platform/stand_in_host.h"
#include "tests/extension/script_host_fixture.h"

namespace {

// Answers the dialog with the given files (none: cancel) and keeps what the
// dialog record asked for.
struct DialogAnswer {
    std::vector<std::u16string> files;
    // A shallow copy whose pointers still lead into the caller's memory. After the dialog has
    // returned they may only be compared, which is why the texts are copied into strings of their
    // own.
    OPENFILENAMEW seen{};
    std::u16string title;
    std::u16string initialFolder;
    std::u16string filter;
    int calls = 0;

    // Static so that its address fits a plain callback; the DialogAnswer to use comes back through
    // context, as registered in SetUp.
    static BOOL Handle(OPENFILENAMEW* record, int isSave, void* context) {
        auto* answer = static_cast<DialogAnswer*>(context);
        ++answer->calls;
        answer->seen = *record;
        answer->title = record->lpstrTitle != nullptr ? record->lpstrTitle : u"";
        answer->initialFolder = record->lpstrInitialDir != nullptr ? record->lpstrInitialDir : u"";
        // The filter is a list of null-terminated strings closed by an extra null, so an ordinary
        // string copy would stop after the first one. The loop copies up to the double null and
        // keeps both; the null check only skips a record without a filter.
        for (const char16_t* unit = record->lpstrFilter; unit != nullptr; ++unit) {
            answer->filter += *unit;
            if (unit[0] == u'\0' && unit[1] == u'\0') {
                answer->filter += u'\0';
                break;
            }
        }
        // A save dialog is treated as cancelled as well, so a test that expects a choice fails if
        // the wrong kind is opened.
        if (isSave != 0 || answer->files.empty()) return FALSE;
        // The names only borrow the text held in files, which stays untouched during the call
        // below.
        std::vector<const char16_t*> names;
        for (const auto& file : answer->files) names.push_back(file.c_str());
        return StandIn_AnswerFileDialog(record, names.data(), names.size());
    }
};

class About : public ScriptHost {
protected:
    void SetUp() override {
        // The handler is registered once the base fixture is ready and removed before the base is
        // torn down, so no dialog can reach answer after the test object is gone.
        ScriptHost::SetUp();
        StandIn_SetFileDialogHandler(&DialogAnswer::Handle, &answer);
    }
    void TearDown() override {
        StandIn_SetFileDialogHandler(nullptr, nullptr);
        ScriptHost::TearDown();
    }
    // The messages after the four banner lines, which are checked on the way.
    std::vector<std::string> AfterBanner() const {
        const auto texts = testhost::MessageTexts();
        EXPECT_GE(texts.size(), 4u);
        // A failed EXPECT does not end the function, and ASSERT cannot be used where a value is
        // returned, so this return protects the indexing below.
        if (texts.size() < 4) return texts;
        // The day may start with a space, as in the compiler's __DATE__, where the fifth of a
        // month has two spaces before the 5.
        EXPECT_TRUE(std::regex_match(texts[0], std::regex("Quillon built on [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}\n")))
            << texts[0];
        EXPECT_TRUE(std::regex_match(texts[1],
                                     std::regex("Linked to Python 3\\.[0-9]+\\.[0-9]+\\., copyright Python Software \n")))
            << texts[1];
        EXPECT_EQ(texts[2], "\n");
        EXPECT_EQ(texts[3], "Running \"About\" functions for selected Python scripts:\n");
        // This covers all messages of the test, including those after the banner.
        for (const auto& message : testhost::Messages()) EXPECT_EQ(message.flags, 0u);
        return {texts.begin() + 4, texts.end()};
    }

    DialogAnswer answer;
};

// Builds the bytes expected in the configuration file: UTF-16 with the low byte first, two zero
// bytes after each entry and two more after the last. The single entry "a" becomes 61 00 00 00 00
// 00, and an empty list just two zero bytes.
std::string Utf16Entries(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const auto& entry : entries) {
        for (char16_t unit : testhost::ToUtf16(entry)) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        bytes += std::string(2, '\0');
    }
    return bytes + std::string(2, '\0');
}

TEST_F(About, TheDialogAsksForPythonScripts) {
    testhost::RemoveScriptList();
    ASSERT_EQ(quillon.Start(), 1);
    EXPECT_EQ(quillon.About(reinterpret_cast<void*>(0x1234), nullptr), 0);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.seen.lStructSize, 152u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(answer.seen.hwndOwner), 0x1234u);
    EXPECT_EQ(answer.seen.nMaxFile, 32768u);
    // The sum of OFN_EXPLORER (0x80000) and OFN_ALLOWMULTISELECT (0x200).
    EXPECT_EQ(answer.seen.Flags, 0x80200u);
    EXPECT_EQ(answer.title, u"Please select the Python script(s) you want to execute");
    // The explicit length is needed because the literal contains nulls: 15 + 5 + 10 + 2 units for
    // the four strings with their nulls, plus the closing null, make 33.
    EXPECT_EQ(answer.filter, std::u16string(u"Python Scripts\0*.py\0All Files\0*\0\0", 33));
    EXPECT_EQ(answer.initialFolder, testhost::ToUtf16(testhost::HostFolderPath().string()));
    EXPECT_EQ(answer.seen.lpstrFileTitle, nullptr);
    EXPECT_EQ(answer.seen.lpstrDefExt, nullptr);
    // Cancelled with no list: the banner and nothing else, and no file.
    EXPECT_TRUE(AfterBanner().empty());
    EXPECT_FALSE(std::filesystem::exists(testhost::ConfigurationFile()));
    quillon.Done(nullptr);
}

TEST_F(About, OneChosenScriptIsStoredImportedAndCalled) {
    testhost::RemoveScriptList();
    // The added lines run at import and write to a relative path, so both the file's place and its
    // content show the current folder during the import.
    const auto script = scripts.Write("hits.py", testhost::RecordingScript() +
                                                     "import os\nopen('import-folder.txt', 'w').write(os.getcwd())\n");
    answer.files = {testhost::ToUtf16(script.string())};
    ASSERT_EQ(quillon.Start(), 1);
    EXPECT_EQ(quillon.About(reinterpret_cast<void*>(920), nullptr), 0);

    EXPECT_EQ(testhost::ReadConfigurationBytes(), Utf16Entries({script.string()}));
    EXPECT_TRUE(AfterBanner().empty());
    EXPECT_EQ(scripts.Read("import-folder.txt"), scripts.path().string());
    quillon.Done(nullptr);
    // There is no XT_Init entry: a script chosen in the dialog is imported and gets XT_About, but
    // not the XT_Init of a start that has already happened.
    EXPECT_EQ(LoggedCalls(), (std::vector<std::string>{"('XT_About', 920, 0)", "('XT_Done', 0)"}));

    // The next start reads the stored choice back.
    ASSERT_EQ(quillon.Start(), 1);
    quillon.Done(nullptr);
    // The two earlier lines are still in the log, and the second run adds one for XT_Init and one
    // for XT_Done.
    EXPECT_EQ(LoggedCalls().size(), 4u);
}

// The banner names the interpreter that runs, as the script sees it.
TEST_F(About, BannerNamesTheRunningInterpreter) {
    testhost::RemoveScriptList();
    const auto script = scripts.Write(
        "version.py", "import sys, xwf\n"
                      "def XT_About(*a):\n"
                      "    xwf.OutputMessage('%d.%d.%d' % sys.version_info[:3], 0)\n");
    answer.files = {testhost::ToUtf16(script.string())};
    ASSERT_EQ(quillon.Start(), 1);
    EXPECT_EQ(quillon.About(nullptr, nullptr), 0);
    const auto texts = testhost::MessageTexts();
    ASSERT_EQ(texts.size(), 5u);
    const std::string prefix = "version.py: ";
    ASSERT_EQ(texts[4].rfind(prefix, 0), 0u) << texts[4];
    // Takes the text between the script's name and the line end, for example 3.12.1, which must
    // then appear unchanged in the banner's second line.
    const std::string running = texts[4].substr(prefix.size(), texts[4].find('\n') - prefix.size());
    EXPECT_EQ(texts[1], "Linked to Python " + running + "., copyright Python Software \n");
    quillon.Done(nullptr);
}

TEST_F(About, SeveralChosenScriptsAreStoredAsFolderAndNames) {
    testhost::RemoveScriptList();
    scripts.Write("a.py", "def XT_About(*a):\n    open('order.txt', 'a').write('a')\n");
    scripts.Write("b.py", "def XT_About(*a):\n    open('order.txt', 'a').write('b')\n");
    answer.files = {testhost::ToUtf16((scripts.path() / "a.py").string()),
                    testhost::ToUtf16((scripts.path() / "b.py").string())};
    ASSERT_EQ(quillon.Start(), 1);
    // The scripts' XT_About runs in the folder that the import pass left.
    const auto start = std::filesystem::current_path();
    // The scripts append to a relative path, so order.txt is found below only if this folder is
    // current when their XT_About runs.
    std::filesystem::current_path(scripts.path());
    EXPECT_EQ(quillon.About(nullptr, nullptr), 0);
    std::filesystem::current_path(start);

    // Several files are stored as the dialog returns them, with the folder once and then the bare
    // names, while a single file is stored as one full path.
    EXPECT_EQ(testhost::ReadConfigurationBytes(), Utf16Entries({scripts.path().string(), "a.py", "b.py"}));
    EXPECT_TRUE(AfterBanner().empty());
    EXPECT_EQ(scripts.Read("order.txt"), "ab");
}

TEST_F(About, ACancelledDialogKeepsTheListAndTheFile) {
    ASSERT_EQ(StartWith("hits.py", testhost::RecordingScript()), 1);
    const std::string stored = testhost::ReadConfigurationBytes();
    EXPECT_EQ(quillon.About(nullptr, reinterpret_cast<void*>(-1)), 0);
    EXPECT_EQ(testhost::ReadConfigurationBytes(), stored);
    EXPECT_TRUE(AfterBanner().empty());
    quillon.Done(nullptr);
    // The scripts already loaded still get XT_About after a cancel, and the all-ones pointer
    // reaches them as -1.
    EXPECT_EQ(LoggedCalls(), (std::vector<std::string>{"('XT_Init', 2140, 1, 0, 0)", "('XT_About', 0, -1)",
                                                       "('XT_Done', 0)"}));
}

TEST_F(About, AChosenFileThatIsNoScriptIsStoredAsAFolderEntry) {
    testhost::RemoveScriptList();
    const auto notes = scripts.Write("notes.txt", "not a script");
    answer.files = {testhost::ToUtf16(notes.string())};
    ASSERT_EQ(quillon.Start(), 1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(quillon.About(nullptr, nullptr), 0);
    // The chosen text file is handled as a folder, which fails. The system's text ends in its own
    // line break, a further newline follows, and all of it goes to standard output rather than to
    // the host's messages.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "The directory name is invalid.\r\n\n");
    EXPECT_EQ(testhost::ReadConfigurationBytes(), Utf16Entries({notes.string()}));
    EXPECT_TRUE(AfterBanner().empty());
    quillon.Done(nullptr);
}

}  // namespace

namespace {

TEST_F(About, TheStoredFileHoldsTheSelectionByteForByte) {
    testhost::RemoveScriptList();
    ASSERT_EQ(quillon.Start(), 1);
    // The sizes count two bytes per unit. The single path has 18 units and two nulls, so 40 bytes;
    // the pair is stored as /C/Scripts, a.py and b.py, which is 11 + 5 + 5 units with their nulls
    // and one closing null, so 44.
    struct Selection {
        std::vector<std::u16string> files;
        std::size_t bytes;
    };
    // The dialog's answers for one script and for two chosen together; none
    // of them exists, so their imports fail, and that changes nothing here.
    for (const Selection& selection : {Selection{{u"C:\\Scripts\\hits.py"}, 40},
                                       Selection{{u"/C/Scripts/a.py", u"/C/Scripts/b.py"}, 44}}) {
        answer.files = selection.files;
        EXPECT_EQ(quillon.About(nullptr, nullptr), 0);
        const std::string stored = testhost::ReadConfigurationBytes();
        // Both choices are made in one run, so the second size also shows that the file is
        // replaced: appending would give 84 bytes.
        EXPECT_EQ(stored.size(), selection.bytes);
        EXPECT_EQ(stored.substr(stored.size() - 4), std::string(4, '\0'));
    }
    quillon.Done(nullptr);
}

}  // namespace
