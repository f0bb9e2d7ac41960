// A failed statement leaves its message-window line as it always was and
// its whole traceback on the interpreter's standard error.
#include <filesystem>

#include "tests/extension/script_host_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/python_probe.h"

namespace {

// Replaces sys.stderr of the running interpreter with a file, so a test can compare what a failed
// statement writes there with the texts the host received. The interpreter outlives Done, and with
// it the sys module, so a stream set by one test would reach the next unless TearDown put the
// original back.
class Tracebacks : public ScriptHost {
protected:
    void SetUp() override {
        ScriptHost::SetUp();
        // The interpreter must run before its standard error can be replaced.
        testhost::RemoveScriptList();
        // With the script list removed, this start brings up the interpreter alone. It keeps
        // running after Done, which lets RunPython work before RunScript makes its own start.
        ASSERT_EQ(quillon.Start(), 1);
        quillon.Done(nullptr);
    }
    void TearDown() override {
        // The getattr default covers a test that deleted sys.stderr, and the hasattr check covers
        // a replacement object without close. The original stream is never closed, only put back.
        testhost::RunPython("import sys\nerror = getattr(sys, 'stderr', None)\n"
                            "if error not in (None, sys.__stderr__) and hasattr(error, 'close'):\n"
                            "    error.close()\nsys.stderr = sys.__stderr__\n");
        ScriptHost::TearDown();
    }

    // Points sys.stderr at err.log in the script folder.
    void CaptureStandardError() {
        // The path goes into a raw Python string, so the backslashes of a Windows path are not
        // read as escapes. The newline argument turns off line-end translation, so the expected
        // texts can end in a plain \n on every platform.
        const std::string path = (scripts.path() / "err.log").string();
        ASSERT_TRUE(testhost::RunPython(
            ("import sys\nsys.stderr = open(r'" + path + "', 'w', encoding='utf-8', newline='\\n')\n").c_str()));
    }
    std::string StandardError() {
        // The file stays open in Python, and text may still sit in its buffer; without the flush
        // the read could come up short.
        testhost::RunPython("import sys\nsys.stderr.flush()\n");
        return scripts.Read("err.log");
    }
    // Starts with the listed script, calls XT_ProcessItem(17, 0) and stops;
    // the script's XT_Init and XT_Done do nothing.
    void RunScript(const std::string& fileName, const std::string& source) {
        // The two empty functions are appended after the source, so line numbers in an expected
        // traceback count from the first line of the source itself.
        const auto script = scripts.Write(fileName, source + "\ndef XT_Init(*arguments):\n    pass\n\n"
                                                             "def XT_Done(*arguments):\n    pass\n");
        testhost::WriteScriptList({script.string()});
        // Comes after the start in SetUp and before the one below, so the recorded messages belong
        // to this run alone.
        testhost::Reset();
        // The return values are the same whether or not the script fails: an error in a script
        // shows only in the messages and on standard error, and no Python exception may stay
        // pending afterwards.
        EXPECT_EQ(quillon.Start(), 1);
        EXPECT_EQ(quillon.ProcessItem(17, nullptr), 0);
        EXPECT_EQ(quillon.Done(nullptr), 0);
        EXPECT_FALSE(testhost::ErrorPending());
    }
    std::string ScriptPath(const std::string& fileName) const { return (scripts.path() / fileName).string(); }
};

// Each search begins where the previous match ended, so a piece listed twice must also occur
// twice. A missing piece leaves the position alone, and the remaining pieces are still checked
// from the last match.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& pieces) {
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::size_t found = text.find(piece, at);
        EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\nin:\n" << text;
        if (found != std::string::npos) at = found + piece.size();
    }
}

TEST_F(Tracebacks, ARaiseDeepInAHelperShowsEveryFrame) {
    CaptureStandardError();
    scripts.Write("helper.py", "def outer(value):\n    return inner(value)\n\ndef inner(value):\n    return 1 // value\n");
    RunScript("deep.py", "import helper\n\ndef XT_ProcessItem(item, reserved):\n    helper.outer(0)\n");
    // The statement and the exception's text are joined without a separator, and the null second
    // argument is shown as 0.
    EXPECT_EQ(testhost::MessageTexts(),
              std::vector<std::string>{"Failed to execute deep.XT_ProcessItem(17, 0)integer division or modulo by zero"});
    const std::string output = StandardError();
    ExpectInOrder(output, {"Quillon: deep.XT_ProcessItem(17, 0) failed in " + ScriptPath("deep.py") + "\n",
                           "Traceback (most recent call last):\n",
                           "File \"" + ScriptPath("deep.py") + "\", line 4, in XT_ProcessItem",
                           "File \"" + ScriptPath("helper.py") + "\", line 2, in outer",
                           "File \"" + ScriptPath("helper.py") + "\", line 5, in inner",
                           "ZeroDivisionError: integer division or modulo by zero\n"});
    // The hint is for file names that cannot be imported, and deep is a valid module name.
    EXPECT_EQ(output.find("Hint"), std::string::npos);
}

TEST_F(Tracebacks, AnExceptionWithoutTextShowsItsType) {
    CaptureStandardError();
    RunScript("bare.py", "def XT_ProcessItem(item, reserved):\n    raise ValueError()\n");
    // str() of an exception raised without arguments is empty, so the line ends right after the
    // call and only the traceback names the type. There, the newline directly after ValueError
    // tells the final line from the quoted source line, which goes on with parentheses.
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{"Failed to execute bare.XT_ProcessItem(17, 0)"});
    ExpectInOrder(StandardError(), {"Quillon: bare.XT_ProcessItem(17, 0) failed in " + ScriptPath("bare.py"),
                                    "line 2, in XT_ProcessItem", "ValueError\n"});
}

TEST_F(Tracebacks, ASyntaxErrorAtImportShowsFileAndLine) {
    CaptureStandardError();
    RunScript("broken.py", "x = 1\ndef XT_ProcessItem(:\n    pass\n");
    const std::vector<std::string> messages = testhost::MessageTexts();
    // Guards the access to messages[0]. Only the first message is compared, because the calls
    // after the failed import add messages of their own.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Failed to execute import brokeninvalid syntax (broken.py, line 2)");
    ExpectInOrder(StandardError(), {"Quillon: import broken failed in " + ScriptPath("broken.py") + "\n",
                                    "File \"" + ScriptPath("broken.py") + "\", line 2",
                                    "def XT_ProcessItem(:", "^", "SyntaxError: invalid syntax\n",
                                    // The calls that follow fail on the unbound name.
                                    "Quillon: broken.XT_Init(2140, 1, 0, 0) failed in",
                                    "NameError: name 'broken' is not defined\n"});
}

TEST_F(Tracebacks, ANameThatCannotBeImportedGetsOneHintOnStandardErrorOnly) {
    CaptureStandardError();
    RunScript("my-script.py", "def XT_ProcessItem(item, reserved):\n    pass\n");
    const std::vector<std::string> messages = testhost::MessageTexts();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Failed to execute import my-scriptinvalid syntax (<string>, line 1)");
    for (const std::string& message : messages) EXPECT_EQ(message.find("Hint"), std::string::npos);
    const std::string output = StandardError();
    const std::string hint = "Hint: my-script.py cannot be imported as written: the file name must be a valid "
                             "Python module name (letters, digits and underscores, not starting with a digit, "
                             "and no keyword)\n";
    // The hint is listed twice, so ExpectInOrder demands a second one after the XT_Init line.
    ExpectInOrder(output, {"Quillon: import my-script failed in " + ScriptPath("my-script.py") + "\n",
                           "SyntaxError: invalid syntax\n", hint,
                           "Quillon: my-script.XT_Init(2140, 1, 0, 0) failed in", hint});
    // One hint per failed statement: import, XT_Init, XT_ProcessItem, XT_Done.
    std::size_t hints = 0;
    for (std::size_t at = output.find(hint); at != std::string::npos; at = output.find(hint, at + 1)) ++hints;
    // Each failed statement gives one message, so equal counts mean that none lacks its hint or
    // has two.
    EXPECT_EQ(hints, messages.size());
}

struct UnusableStandardError {
    const char* name;
    const char* setup;  // run before the script starts
};

// Inherits the running interpreter from Tracebacks::SetUp, which the setup code of a case needs,
// and the repair of sys.stderr from its TearDown.
class UnusableStandardErrors : public Tracebacks, public ::testing::WithParamInterface<UnusableStandardError> {};

TEST_P(UnusableStandardErrors, WriteNothingAndChangeNothing) {
    ASSERT_TRUE(testhost::RunPython(GetParam().setup));
    RunScript("hits.py", "def XT_ProcessItem(item, reserved):\n    raise ValueError('bad item')\n");
    // One message, the same as with a working stream: the OSError of the broken stream must
    // neither add a line nor replace the script's own error.
    EXPECT_EQ(testhost::MessageTexts(),
              std::vector<std::string>{"Failed to execute hits.XT_ProcessItem(17, 0)bad item"});
}

INSTANTIATE_TEST_SUITE_P(
    Tracebacks, UnusableStandardErrors,
    ::testing::Values(UnusableStandardError{"none", "import sys\nsys.stderr = None\n"},
                      UnusableStandardError{"missing", "import sys\ndel sys.stderr\n"},
                      UnusableStandardError{"broken",
                                            "import sys\nclass Broken:\n    def write(self, text):\n"
                                            "        raise OSError('gone')\n    def flush(self):\n"
                                            "        raise OSError('gone')\nsys.stderr = Broken()\n"}),
    testhost::CaseName());

}  // namespace
