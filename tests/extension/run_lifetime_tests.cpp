// Each start is a fresh start for the scripts, and XT_Done releases what the
// run created, although the interpreter lives on.
#include "tests/extension/script_host_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/python_probe.h"

namespace {

TEST_F(ScriptHost, AnEditedScriptAndHelperTakeEffectAtTheNextStart) {
    scripts.Write("helper.py", "VERSION = 'helper one'\n");
    const std::string script = "import helper\n"
                               "def XT_Init(*a):\n"
                               "    open(__file__ + '.log', 'a').write('%s %s\\n' % (EDITION, helper.VERSION))\n"
                               "def XT_Done(*a): pass\n";
    ASSERT_EQ(StartWith("hits.py", "EDITION = 'script one'\n" + script), 1);
    ASSERT_EQ(quillon.Done(nullptr), 0);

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
    ASSERT_TRUE(testhost::RunPython("left_over = 1"));
    ASSERT_EQ(quillon.Done(nullptr), 0);
    ASSERT_EQ(quillon.Start(), 1);
    EXPECT_TRUE(testhost::RunPython("assert 'left_over' not in globals()\nassert 'hits' in globals()\n"
                                    "assert __name__ == '__main__'\nassert len([1]) == 1"));
    quillon.Done(nullptr);
}

TEST_F(ScriptHost, DoneReleasesTheRunsObjects) {
    const std::string out = (scripts.path() / "report.txt").string();
    ASSERT_EQ(StartWith("hits.py", "def XT_Init(*a):\n"
                                   "    global report\n"
                                   "    report = open(r'" + out + "', 'w')\n"
                                   "def XT_Done(*a):\n"
                                   "    report.write('written, never closed')\n"),
              1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
    // The file object died with the run: its buffer reached the file.
    EXPECT_EQ(scripts.Read("report.txt"), "written, never closed");
    const std::string check = "import sys\n"
                              "assert 'hits' not in sys.modules\n"
                              "assert not any(p.startswith('" + scripts.path().string() + "') for p in sys.path)";
    EXPECT_TRUE(testhost::RunPython(check.c_str()));
}

TEST_F(ScriptHost, DoneFlushesAndClosesAStandardOutputThatAScriptReplaced) {
    const std::string out = (scripts.path() / "printed.txt").string();
    ASSERT_EQ(StartWith("hits.py", "import sys\n"
                                   "def XT_Init(*a):\n"
                                   "    sys.stdout = open(r'" + out + "', 'w')\n"
                                   "def XT_ProcessItem(item, reserved):\n"
                                   "    print('item', item)\n"
                                   "def XT_Done(*a): pass\n"),
              1);
    for (std::int32_t item : {3, 4, 5}) ASSERT_EQ(quillon.ProcessItem(item, nullptr), 0);
    ASSERT_EQ(quillon.Done(nullptr), 0);

    EXPECT_EQ(scripts.Lines("printed.txt"), (std::vector<std::string>{"item 3", "item 4", "item 5"}));
    const std::string check = "import gc, io, sys\n"
                              "assert sys.stdout is sys.__stdout__\n"
                              "assert not [o for o in gc.get_objects() if isinstance(o, io.TextIOWrapper)\n"
                              "            and getattr(o, 'name', None) == r'" + out + "' and not o.closed]";
    EXPECT_TRUE(testhost::RunPython(check.c_str()));
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

TEST_F(ScriptHost, DoneRunsTheScriptsExitHandlersOncePerStart) {
    // Registered at import, with arguments, in XT_Init and in XT_Done itself;
    // one unregistered again, one failing.
    ASSERT_EQ(StartWith("hits.py", "import atexit\n"
                                   "def log(*words, end=''):\n"
                                   "    open(__file__ + '.log', 'a').write(' '.join(words) + end + '\\n')\n"
                                   "@atexit.register\n"
                                   "def at_import(): log('import')\n"
                                   "def dropped(): log('unregistered')\n"
                                   "def fails(): raise RuntimeError('handler fails')\n"
                                   "atexit.register(dropped)\n"
                                   "def XT_Init(*a):\n"
                                   "    atexit.register(log, 'init', 'args', end='!')\n"
                                   "    atexit.register(fails)\n"
                                   "    atexit.unregister(dropped)\n"
                                   "def XT_Done(*a):\n"
                                   "    log('done')\n"
                                   "    atexit.register(lambda: log('from done'))\n"),
              1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
    ASSERT_EQ(quillon.Start(), 1);
    ASSERT_EQ(quillon.Done(nullptr), 0);

    const std::vector<std::string> oneRun{"done", "from done", "init args!", "import"};
    std::vector<std::string> twoRuns = oneRun;
    twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
    EXPECT_EQ(scripts.Lines("hits.py.log"), twoRuns);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
}

TEST_F(ScriptHost, TheInterpretersOwnExitHandlersOutliveARun) {
    // The script's finalizer makes weakref register its process-wide exit
    // handler; running that at XT_Done would switch finalizers off for good.
    ASSERT_EQ(StartWith("hits.py", "import weakref\n"
                                   "class Held: pass\n"
                                   "held = Held()\n"
                                   "weakref.finalize(held, print, end='')\n"
                                   "def XT_Init(*a): pass\n"
                                   "def XT_Done(*a): pass\n"),
              1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
    EXPECT_TRUE(testhost::RunPython("import weakref\n"
                                    "class Later: pass\n"
                                    "later, seen = Later(), []\n"
                                    "weakref.finalize(later, seen.append, 'finalized')\n"
                                    "del later\n"
                                    "assert seen == ['finalized'], seen"));
}

TEST_F(ScriptHost, NumpyWorksInEveryStart) {
    ASSERT_EQ(StartWith("arrays.py", "import numpy\n"
                                      "def XT_Init(*a):\n"
                                      "    open(__file__ + '.log', 'a').write('%d\\n' % numpy.arange(5).sum())\n"
                                      "def XT_Done(*a): pass\n"),
              1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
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
    const auto at = bytes.find('@');
    if (at != std::string::npos) bytes.replace(at, 1, Utf16Bytes(script.string()));
    testhost::WriteConfigurationBytes(bytes);
    EXPECT_EQ(quillon.Start(), 1);
    EXPECT_EQ(quillon.Done(nullptr), 0);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(LoggedCalls().size(), GetParam().runsTheScript ? 2u : 0u);
}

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
