// How the runner serves the listed scripts: statements, failures, folders.
#include <unistd.h>

#include <filesystem>

#include "platform/stand_in_host.h"
#include "tests/extension/script_host_fixture.h"
#include "tests/support/calls_as_statements.h"
#include "tests/support/case_name.h"
#include "tests/support/python_probe.h"

namespace {

// The expected message is the fixed words, the statement as it was run and the error text, joined
// without a separator.
struct FailureCase {
    const char* name;
    const char* source;          // hits.py
    const char* expectedMessage; // for XT_ProcessItem(17, 0)
};

class FailedStatements : public ScriptHost, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedStatements, AreReportedWithTheErrorText) {
    ASSERT_EQ(StartWith("hits.py", GetParam().source), 1);
    // Some sources lack XT_Init, and Start has already run that call, so its messages are dropped
    // here to leave just those of XT_ProcessItem.
    testhost::Reset();
    // The null pointer shows up as 0 in the statement. The host gets 0 back although the script
    // failed.
    EXPECT_EQ(quillon.ProcessItem(17, nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{GetParam().expectedMessage});
    EXPECT_EQ(testhost::Messages().at(0).flags, 0u);
    quillon.Done(nullptr);
}

// An exception without text, as in no_text, leaves the message ending right after the statement.
INSTANTIATE_TEST_SUITE_P(
    Runner, FailedStatements,
    ::testing::Values(
        FailureCase{"missing_function", "x = 1\n",
                    "Failed to execute hits.XT_ProcessItem(17, 0)module 'hits' has no attribute 'XT_ProcessItem'"},
        FailureCase{"raised_instance", "def XT_ProcessItem(i, r):\n    raise ValueError('bad item')\n",
                    "Failed to execute hits.XT_ProcessItem(17, 0)bad item"},
        // int() sets its error as a str value, not as an instance.
        FailureCase{"str_value", "def XT_ProcessItem(i, r):\n    int('x')\n",
                    "Failed to execute hits.XT_ProcessItem(17, 0)invalid literal for int() with base 10: 'x'"},
        FailureCase{"no_text", "def XT_ProcessItem(i, r):\n    raise RuntimeError()\n",
                    "Failed to execute hits.XT_ProcessItem(17, 0)"},
        FailureCase{"wrong_argument_count", "def XT_ProcessItem(i):\n    pass\n",
                    "Failed to execute hits.XT_ProcessItem(17, 0)XT_ProcessItem() takes 1 positional argument but 2 "
                    "were given"}),
    testhost::CaseName());

// The import of broken raises, so its name is not bound in the main namespace and each later call
// to it fails with a NameError. The second script still gets all its calls, logged in its own
// folder, and adds no message.
TEST_F(ScriptHost, AFailedScriptDoesNotKeepTheNextFromRunning) {
    const auto bad = scripts.Write("bad/broken.py", "raise ImportError('cannot start')\n");
    const auto good = scripts.Write("good/hits.py", testhost::RecordingScript());
    testhost::WriteScriptList({bad.string(), good.string()});
    ASSERT_EQ(quillon.Start(), 1);
    quillon.ProcessItem(3, nullptr);
    quillon.Done(nullptr);
    EXPECT_EQ(testhost::MessageTexts(), (std::vector<std::string>{
                                            "Failed to execute import brokencannot start",
                                            "Failed to execute broken.XT_Init(2140, 1, 0, 0)name 'broken' is not defined",
                                            "Failed to execute broken.XT_ProcessItem(3, 0)name 'broken' is not defined",
                                            "Failed to execute broken.XT_Done(0)name 'broken' is not defined",
                                        }));
    EXPECT_EQ(scripts.Lines("good/calls.log"),
              (std::vector<std::string>{"('XT_Init', 2140, 1, 0, 0)", "('XT_ProcessItem', 3, 0)", "('XT_Done', 0)"}));
}

// The listed path is not created on disk. Start returns 1 all the same, and the messages are
// compared before Done, which would call into the missing module once more.
TEST_F(ScriptHost, AMissingScriptFailsItsImportAndEveryCall) {
    testhost::WriteScriptList({(scripts.path() / "missing.py").string()});
    ASSERT_EQ(quillon.Start(), 1);
    EXPECT_EQ(testhost::MessageTexts(),
              (std::vector<std::string>{"Failed to execute import missingNo module named 'missing'",
                                        "Failed to execute missing.XT_Init(2140, 1, 0, 0)name 'missing' is not defined"}));
    quillon.Done(nullptr);
}

// Python evaluates the left operand first, so the NameError speaks of 'my' and not of 'script'.
// The hyphen makes the import a syntax error, so the file itself is not run and its log stays
// empty.
TEST_F(ScriptHost, AFileNameThatIsNoIdentifierFailsEveryStatement) {
    ASSERT_EQ(StartWith("my-script.py", testhost::RecordingScript()), 1);
    // The call reads as a subtraction of two unknown names.
    EXPECT_EQ(testhost::MessageTexts(),
              (std::vector<std::string>{"Failed to execute import my-scriptinvalid syntax (<string>, line 1)",
                                        "Failed to execute my-script.XT_Init(2140, 1, 0, 0)name 'my' is not defined"}));
    quillon.Done(nullptr);
    EXPECT_EQ(LoggedCalls(), std::vector<std::string>{});
}

// Here the tokenizer already rejects "1st", so the call fails with the same syntax error as the
// import, unlike my-script, whose call can be parsed and fails only when it is evaluated.
TEST_F(ScriptHost, AFileNameStartingWithADigitIsASyntaxErrorEveryTime) {
    ASSERT_EQ(StartWith("1st.py", testhost::RecordingScript()), 1);
    EXPECT_EQ(testhost::MessageTexts(),
              (std::vector<std::string>{"Failed to execute import 1stinvalid decimal literal (<string>, line 1)",
                                        "Failed to execute 1st.XT_Init(2140, 1, 0, 0)invalid decimal literal "
                                        "(<string>, line 1)"}));
    quillon.Done(nullptr);
}

// The script writes cwd.txt by a relative name while it is being imported, which records the
// directory of that moment. XT_ProcessItem runs after the directory was put back, so it has to
// build the path of late.txt from __file__.
TEST_F(ScriptHost, ImportsRunInTheScriptsFolderAndFindItsSiblings) {
    const auto start = std::filesystem::current_path();
    scripts.Write("tools/helper.py", "GREETING = 'from the helper'\n");
    ASSERT_EQ(StartWith("tools/main.py",
                        "import os, helper\n"
                        "open('cwd.txt', 'w').write(os.getcwd())\n"
                        "def XT_Init(*a): pass\n"
                        "def XT_Done(*a): pass\n"
                        "def XT_ProcessItem(i, r):\n"
                        "    import helper\n"
                        "    open(os.path.join(os.path.dirname(__file__), 'late.txt'), 'w').write(helper.GREETING)\n"),
              1);
    EXPECT_EQ(std::filesystem::current_path(), start) << "the import pass restores the directory";
    EXPECT_EQ(scripts.Read("tools/cwd.txt"), (scripts.path() / "tools").string());
    quillon.ProcessItem(1, nullptr);
    EXPECT_EQ(scripts.Read("tools/late.txt"), "from the helper");
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    quillon.Done(nullptr);
}

TEST_F(ScriptHost, AScriptInAFolderTooLongToEnterIsStillImported) {
    // The relative folder alone has 120 + 1 + 120 + 1 + 40 = 282 characters, more than the 260 of
    // MAX_PATH, although each single name stays within the limit for one path component.
    const std::string folder = std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(40, 'c');
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(StartWith(folder + "/hits.py", testhost::RecordingScript()), 1);
    // The failed change of directory is told on standard output and not to the host. The system's
    // text ends in a carriage return and line feed, and one more line feed follows it.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "The filename or extension is too long.\r\n\n");
    quillon.Done(nullptr);
    // The import works without the folder being entered, because the module is still found through
    // the search path.
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(scripts.Lines(folder + "/calls.log"),
              (std::vector<std::string>{"('XT_Init', 2140, 1, 0, 0)", "('XT_Done', 0)"}));
}

// The list holds a folder first and then bare file names, the form in which a file dialog returns
// a multiple selection. b.py keeps the directory it was imported in and writes there at XT_Done,
// so finding b.txt in the folder proves that the bare name was imported from inside it.
TEST_F(ScriptHost, AMultipleSelectionImportsEveryNameFromItsFolder) {
    scripts.Write("a.py", "def XT_Init(*a): pass\ndef XT_Done(r): pass\n");
    scripts.Write("b.py", "import os\nFOLDER = os.getcwd()\ndef XT_Init(*a): pass\n"
                          "def XT_Done(r):\n    open(os.path.join(FOLDER, 'b.txt'), 'w').write('b done')\n");
    testhost::WriteScriptList({scripts.path().string(), "a.py", "b.py"});
    ASSERT_EQ(quillon.Start(), 1);
    EXPECT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(scripts.Read("b.txt"), "b done");
}

// The ending is compared with its case, so hits.PY counts as a folder to enter. Entering fails
// because it is a file, and as nothing was imported, no call is made for it and the host gets no
// message.
TEST_F(ScriptHost, AnEntryWithUpperCaseEndingIsAFolderThatCannotBeEntered) {
    const auto script = scripts.Write("hits.PY", testhost::RecordingScript());
    testhost::WriteScriptList({script.string()});
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(quillon.Start(), 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "The directory name is invalid.\r\n\n");
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    quillon.Done(nullptr);
    EXPECT_TRUE(LoggedCalls().empty());
}

// Both entries import a module named hits. The second import finds the first one already loaded
// under that name, so both entries call into one/hits.py: a single item writes "one" twice, and
// the log of the second script is not created.
TEST_F(ScriptHost, TwoScriptsOfTheSameNameServeTheFirstTwice) {
    const auto first = scripts.Write("one/hits.py", "def XT_ProcessItem(i, r):\n"
                                                    "    open(__file__ + '.log', 'a').write('one\\n')\n");
    const auto second = scripts.Write("two/hits.py", "def XT_ProcessItem(i, r):\n"
                                                     "    open(__file__ + '.log', 'a').write('two\\n')\n");
    testhost::WriteScriptList({first.string(), second.string()});
    ASSERT_EQ(quillon.Start(), 1);
    quillon.ProcessItem(1, nullptr);
    quillon.Done(nullptr);
    EXPECT_EQ(scripts.Lines("one/hits.py.log"), (std::vector<std::string>{"one", "one"}));
    EXPECT_TRUE(scripts.Lines("two/hits.py.log").empty());
}

// Python 3 accepts letters such as é in identifiers, so the file name works as a module name both
// in the import and in the calls.
TEST_F(ScriptHost, AScriptWithANonAsciiNameIsImported) {
    ASSERT_EQ(StartWith("café.py", testhost::RecordingScript()), 1);
    quillon.ProcessItem(9, nullptr);
    quillon.Done(nullptr);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(LoggedCalls(),
              (std::vector<std::string>{"('XT_Init', 2140, 1, 0, 0)", "('XT_ProcessItem', 9, 0)", "('XT_Done', 0)"}));
}

// The call runs as an interactive statement, whose value Python passes to sys.displayhook, which
// prints it unless it is None: 21 * 2 gives 42. The host still receives 0.
TEST_F(ScriptHost, AReturnedValueGoesToTheDisplayHookNotToTheHost) {
    ASSERT_EQ(StartWith("hits.py", "def XT_Init(*a): pass\ndef XT_ProcessItem(i, r):\n    return i * 2\n"), 1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(quillon.ProcessItem(21, nullptr), 0);
    // Compared before Done, because the script has no XT_Done and that call would add a message of
    // its own.
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    // sys.stdout is buffered unless PYTHONUNBUFFERED is set; the end of the
    // run flushes it.
    quillon.Done(nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "42\n");
}

}  // namespace

namespace {

TEST_F(ScriptHost, AnAllocationFailureInACallIsStoppedAtTheExport) {
    // Only the statement path allocates when a call succeeds.
    {
        // Needed only while Start runs: the calls below still go through statements after this
        // object is gone.
        const testhost::CallsAsStatements asStatements;
        ASSERT_EQ(StartWith("hits.py", testhost::RecordingScript()), 1);
    }
    testhost::Reset();
    // Zero lets no further allocation succeed, so both calls below fail before the script sees
    // them.
    StandIn_FailHeapAllocationsAfter(0);
    // Despite the failure the host gets 1 here and 0 from ProcessItem, the same values as from
    // calls that succeed.
    EXPECT_EQ(quillon.Prepare(nullptr, nullptr, 1, nullptr), 1);
    EXPECT_EQ(quillon.ProcessItem(1, nullptr), 0);
    // Allocations must work again before the comparison below, which builds strings and vectors
    // itself.
    StandIn_FailHeapAllocationsAfter(-1);
    EXPECT_EQ(testhost::MessageTexts(),
              (std::vector<std::string>{"Quillon stopped an error in XT_Prepare: Bad allocation\n",
                                        "Quillon stopped an error in XT_ProcessItem: Bad allocation\n"}));
    // The next call is served as if nothing had happened.
    EXPECT_EQ(quillon.ProcessItem(2, nullptr), 0);
    quillon.Done(nullptr);
    // Item 1 is absent because its call was stopped before it reached the script, while item 2
    // arrives as usual.
    EXPECT_EQ(LoggedCalls(), (std::vector<std::string>{"('XT_Init', 2140, 1, 0, 0)", "('XT_ProcessItem', 2, 0)",
                                                       "('XT_Done', 0)"}));
}

}  // namespace

namespace {

// A relative script folder is resolved once, against the folder entered
// before it, and that one path is both entered and searched.
TEST_F(ScriptHost, ARelativeFolderAfterAFolderEntryIsEnteredAndSearched) {
    scripts.Write("sub/helper2.py", "VALUE = 'from the sibling'\n");
    // The added lines use the _log function of the recording script and run at import, so their
    // entry comes before the one of XT_Init.
    scripts.Write("sub/noop2.py", testhost::RecordingScript() +
                                      "import os, helper2\n"
                                      "_log('imported in', os.path.basename(os.getcwd()), helper2.VALUE)\n");
    // The first entry makes the script folder the current one, and "sub/noop2.py" is then relative
    // to it. Resolving the folder again after entering it would look for sub/sub.
    testhost::WriteScriptList({scripts.path().string(), "sub/noop2.py"});
    ASSERT_EQ(quillon.Start(), 1);
    // The search path must hold the full path, since a relative one would stop working once the
    // directory is put back. The raw string keeps Windows backslashes from being read as escapes.
    EXPECT_TRUE(testhost::RunPython(
        ("import sys\nassert r'" + (scripts.path() / "sub").string() + "' in sys.path, sys.path\n").c_str()));
    quillon.ProcessItem(7, nullptr);
    quillon.Done(nullptr);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(scripts.Lines("sub/calls.log"),
              (std::vector<std::string>{"('imported in', 'sub', 'from the sibling')", "('XT_Init', 2140, 1, 0, 0)",
                                        "('XT_ProcessItem', 7, 0)", "('XT_Done', 0)"}));
}

}  // namespace
