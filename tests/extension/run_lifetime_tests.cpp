// Each start is a fresh start for the scripts, although the interpreter
// lives on.
#include "tests/extension/script_host_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/python_probe.h"

namespace {

// Both runs use the same Python.cfg, since only StartWith writes it; the second Start reads the
// edited files through the unchanged list. The log is opened for appending, so it collects one
// line from each run.
TEST_F(ScriptHost, AnEditedScriptAndHelperTakeEffectAtTheNextStart) {
    scripts.Write("helper.py", "VERSION = 'helper one'\n");
    // The body reads EDITION without defining it, so each edition of the script has to put its own
    // assignment in front.
    const std::string script = "import helper\n"
                               "def XT_Init(*a):\n"
                               "    open(__file__ + '.log', 'a').write('%s %s\\n' % (EDITION, helper.VERSION))\n"
                               "def XT_Done(*a): pass\n";
    ASSERT_EQ(StartWith("hits.py", "EDITION = 'script one'\n" + script), 1);
    ASSERT_EQ(quillon.Done(nullptr), 0);

    // The new texts differ in length from the old ones. Python checks a cached .pyc against the
    // source's time and size, so even an edit within the same second is noticed.
    scripts.Write("helper.py", "VERSION = 'helper two, edited'\n");
    scripts.Write("hits.py", "EDITION = 'script two, edited'\n" + script);
    ASSERT_EQ(quillon.Start(), 1);
    ASSERT_EQ(quillon.Done(nullptr), 0);

    EXPECT_EQ(scripts.Lines("hits.py.log"),
              (std::vector<std::string>{"script one helper one", "script two, edited helper two, edited"}));
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

TEST_F(ScriptHost, EveryStartHasAFreshMainNamespace) {
    ASSERT_EQ(StartWith("hits.py", "def XT_Init(*a): pass\ndef XT_Done(*a): pass\n"), 1);
    // Planted while the first run is still open, so the name lands in the namespace which the next
    // Start has to replace.
    ASSERT_TRUE(testhost::RunPython("left_over = 1"));
    ASSERT_EQ(quillon.Done(nullptr), 0);
    ASSERT_EQ(quillon.Start(), 1);
    // The new namespace must still be a usable main module: the listed script is imported into it,
    // it bears the name __main__, and len shows that the builtins are reachable.
    EXPECT_TRUE(testhost::RunPython("assert 'left_over' not in globals()\nassert 'hits' in globals()\n"
                                    "assert __name__ == '__main__'\nassert len([1]) == 1"));
    quillon.Done(nullptr);
}

// The script logs 0+1+2+3+4 = 10 in each run. An extension module such as numpy is not made to be
// loaded twice in one process, so a fresh start must not break it.
TEST_F(ScriptHost, NumpyWorksInEveryStart) {
    ASSERT_EQ(StartWith("arrays.py", "import numpy\n"
                                      "def XT_Init(*a):\n"
                                      "    open(__file__ + '.log', 'a').write('%d\\n' % numpy.arange(5).sum())\n"
                                      "def XT_Done(*a): pass\n"),
              1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
    // The fixture's own instance made the first start, so these two bring the log to three lines.
    for (int start = 2; start <= 3; ++start) {
        testhost::QuillonExtension again;  // the host loads the X-Tension anew for each run
        ASSERT_EQ(again.Start(), 1);
        ASSERT_EQ(again.Done(nullptr), 0);
    }
    EXPECT_EQ(scripts.Lines("arrays.py.log"), (std::vector<std::string>{"10", "10", "10"}));
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

struct ListFileCase {
    const char* name;
    std::string bytes;  // what Python.cfg holds, the script path filled in for "@"
    bool runsTheScript;
};

// Gives the low byte of each unit first, as Windows stores UTF-16: "A" becomes 41 00 and "é"
// becomes E9 00.
std::string Utf16Bytes(const std::string& text) {
    std::string bytes;
    for (char16_t unit : testhost::ToUtf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

class ScriptListFiles : public ScriptHost, public ::testing::WithParamInterface<ListFileCase> {};

TEST_P(ScriptListFiles, AreReadWithoutReadingPastTheData) {
    const auto script = scripts.Write("hits.py", testhost::RecordingScript());
    std::string bytes = GetParam().bytes;
    // Only the first "@" is replaced. The cases without one, the empty file and the single byte,
    // are written as they stand.
    const auto at = bytes.find('@');
    if (at != std::string::npos) bytes.replace(at, 1, Utf16Bytes(script.string()));
    testhost::WriteConfigurationBytes(bytes);
    EXPECT_EQ(quillon.Start(), 1);
    EXPECT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    // A script that runs logs two calls, XT_Init and XT_Done. Without one, Start still returns 1
    // and nothing is reported.
    EXPECT_EQ(LoggedCalls().size(), GetParam().runsTheScript ? 2u : 0u);
}

// Four zero bytes are two UTF-16 units: the end of the path and the empty entry that closes the
// list. The counted constructor is needed because a string built from a plain literal would stop
// at the first zero. The later cases drop one terminator, then both, then leave half a unit at the
// end.
INSTANTIATE_TEST_SUITE_P(
    Loading, ScriptListFiles,
    ::testing::Values(ListFileCase{"as_written", std::string("@") + std::string(4, '\0'), true},
                      ListFileCase{"without_closing_entry", std::string("@") + std::string(2, '\0'), true},
                      ListFileCase{"without_any_terminator", "@", true},
                      ListFileCase{"odd_byte_count", std::string("@") + std::string(4, '\0') + "x", true},
                      ListFileCase{"empty_file", "", false},
                      ListFileCase{"single_byte", "x", false}),
    testhost::CaseName());

}  // namespace
