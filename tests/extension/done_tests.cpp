// What XT_Done does for the scripts in place of stopping the interpreter:
// the run's objects released, replaced standard streams flushed and
// restored, the exit handlers that scripts registered run once.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/extension/script_host_fixture.h"
#include "tests/support/python_probe.h"

namespace {

TEST_F(ScriptHost, DoneReleasesTheRunsObjects) {
    const std::string out = (scripts.path() / "report.txt").string();
    // The file is a global of the script's module and is never closed, so its buffered text
    // reaches the disk only when the module's objects are released.
    ASSERT_EQ(StartWith("hits.py", "def XT_Init(*a):\n"
                                   "    global report\n"
                                   "    report = open(r'" + out + "', 'w')\n"
                                   "def XT_Done(*a):\n"
                                   "    report.write('written, never closed')\n"),
              1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
    // The file object died with the run: its buffer reached the file.
    EXPECT_EQ(scripts.Read("report.txt"), "written, never closed");
    // The check runs in the interpreter after Done, which therefore must still be alive. Were the
    // module left in sys.modules, the next start could get the old one instead of importing the
    // script again.
    const std::string check = "import sys\n"
                              "assert 'hits' not in sys.modules\n"
                              "assert not any(p.startswith(r'" + scripts.path().string() + "') for p in sys.path)";
    EXPECT_TRUE(testhost::RunPython(check.c_str()));
}

// The script never flushes or closes its replacement stream, so the short lines it prints may sit
// in the buffer until Done deals with them.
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
    // Besides the restored stream, this searches the objects tracked by the garbage collector for
    // an open text file with the script's path. A forgotten reference to the replacement would
    // show up there even though sys.stdout looks right.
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
                                   "    import sys\n"
                                   "    sys.stderr = open(__file__ + '.err', 'a')\n"
                                   "    log('done')\n"
                                   "    atexit.register(lambda: log('from done'))\n"),
              1);
    ASSERT_EQ(quillon.Done(nullptr), 0);
    // The second start imports the script afresh, so every handler is registered again. Handlers
    // left over from the first run would show up as extra lines in the log.
    ASSERT_EQ(quillon.Start(), 1);
    ASSERT_EQ(quillon.Done(nullptr), 0);

    // XT_Done itself logs first, then the handlers run in reverse order of registration: the
    // lambda from XT_Done, the failing one, which logs nothing here, the one from XT_Init and the
    // one from the import. The failure does not stop those after it, and the unregistered handler
    // is missing.
    const std::vector<std::string> oneRun{"done", "from done", "init args!", "import"};
    std::vector<std::string> twoRuns = oneRun;
    twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
    EXPECT_EQ(scripts.Lines("hits.py.log"), twoRuns);
    EXPECT_EQ(testhost::MessageTexts(), std::vector<std::string>{});
    // The failing handler is reported with its traceback, once per run.
    const std::vector<std::string> errors = scripts.Lines("hits.py.err");
    // Counts lines that contain the text rather than equal it, because the function's printed form
    // includes an address that differs between runs.
    const auto count = [&errors](const std::string& text) {
        return std::count_if(errors.begin(), errors.end(),
                             [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("Exception ignored in atexit callback: <function fails"), 2);
    EXPECT_EQ(count("Traceback (most recent call last):"), 2);
    EXPECT_EQ(count("RuntimeError: handler fails"), 2);
}

// The script registers its finalizer during the import, and the check then runs in the same
// interpreter after Done.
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
    // Deleting the only reference to later must call its finalizer at once, which appends to seen.
    // Had the exit handler of weakref been run by Done, the list would stay empty and the
    // assertion would fail.
    EXPECT_TRUE(testhost::RunPython("import weakref\n"
                                    "class Later: pass\n"
                                    "later, seen = Later(), []\n"
                                    "weakref.finalize(later, seen.append, 'finalized')\n"
                                    "del later\n"
                                    "assert seen == ['finalized'], seen"));
}

}  // namespace
