// Call passes serve a script with a plain module name by a direct call and
// every other script by its statement. Each case runs the same host calls
// once with every script served by its statement and once as Quillon
// chooses, in the same host, and compares what the host and the script saw.
#include "platform/stand_in_host.h"
#include "tests/extension/script_host_fixture.h"
#include "tests/support/calls_as_statements.h"
#include "tests/support/case_name.h"
#include "tests/support/python_probe.h"

namespace {

// Put in front of every case's source: _record logs an entry point's call to
// calls.log and how it was reached to served.log ('direct' for a direct
// call, '<string>' from a statement); standard output goes to out.log.
constexpr const char* kPreamble = R"PY(import os as _os, sys as _sys
_folder = _os.path.dirname(_os.path.abspath(__file__))

def _log(name, *values):
    with open(_os.path.join(_folder, name), 'a', encoding='utf-8') as log:
        log.write(' '.join(repr(value) for value in values) + '\n')

class _Output:
    def write(self, text):
        with open(_os.path.join(_folder, 'out.log'), 'a', encoding='utf-8') as log:
            log.write(text)
        return len(text)
    def flush(self):
        pass

_sys.stdout = _Output()

def _record(name, arguments):
    try:
        served = _sys._getframe(2).f_code.co_filename
    except ValueError:
        served = 'direct'
    _log('calls.log', name, *arguments)
    _log('served.log', served)

_ENTRY_POINTS = ('XT_Init', 'XT_Done', 'XT_About', 'XT_Prepare', 'XT_Finalize', 'XT_ProcessItem',
                 'XT_ProcessItemEx', 'XT_ProcessSearchHit')
def _recorders():
    for name in _ENTRY_POINTS:
        globals()[name] = (lambda name: lambda *arguments: _record(name, arguments))(name)
)PY";

// One row of the table below. The file name matters as much as the source: without its .py it
// becomes the module name, as broken.py gives broken in the messages further down, and that name
// decides between a direct call and a statement.
struct EquivalenceCase {
    const char* name;
    const char* fileName;
    const char* source;  // after the preamble
    const char* served;  // how a function of the script is reached, unless served by statements
};

// What one run leaves behind. The messages come from the host and the other three lists from log
// files in the script's folder, one entry per line. served stands apart because it is meant to
// differ between the two runs, while the rest must be equal.
struct Observed {
    std::vector<std::string> messages;
    // Each line holds the repr of the entry point's name and of its arguments with blanks between,
    // so 17 and '17' stay distinct. ProcessItem(17, nullptr) gives 'XT_ProcessItem' 17 0.
    std::vector<std::string> calls;
    std::vector<std::string> output;
    // Told from the depth of the Python stack: frame 0 is _record, frame 1 the entry point, frame
    // 2 its caller. A statement has a frame of its own, compiled from '<string>'. Under a direct
    // call there is no third frame, and the ValueError from _getframe(2) is logged as 'direct'. An
    // entry point must therefore call _record itself, not through a helper.
    std::vector<std::string> served;
};

// Both runs of a case go through the one quillon of the fixture, so the second also shows that a
// host can start again after Done.
class CallPaths : public ScriptHost, public ::testing::WithParamInterface<EquivalenceCase> {
protected:
    // Writes the case's script to a folder of its own, starts Quillon on it, makes the host's
    // calls and gathers the traces. A new folder for each run keeps the logs of the two runs
    // apart, since the script appends to them.
    Observed Run(bool asStatements) {
        testhost::ScriptFolder folder;
        // The preamble goes first so that the case's source can call _recorders() and then replace
        // or delete single entry points.
        const auto script = folder.Write(GetParam().fileName, std::string(kPreamble) + GetParam().source);
        testhost::WriteScriptList({script.string()});
        // Cleared before Start and not after it, because messages from the import count too:
        // import_fails raises while the module is loading.
        testhost::Reset();
        {
            // The switch covers Start alone, yet the calls made after this block are expected to
            // be served the same way. How a script is served is thus settled at start-up and has
            // to hold until Done.
            const testhost::CallsAsStatements statements(asStatements);
            EXPECT_EQ(quillon.Start(), 1);
        }
        CallEveryEntryPoint();
        // A Python error still pending here would surface in some later, unrelated call into the
        // interpreter.
        EXPECT_FALSE(testhost::ErrorPending());
        // The interpreter outlives the run, and with it what the script did to sys. Without this
        // the second run would begin with the first one's output object and display hook, for
        // example the raising hook of display_hook_raises, and the comparison would no longer
        // start from equal ground. Plain assignment also brings back a hook that the script
        // deleted.
        testhost::RunPython("import sys\nsys.stdout = sys.__stdout__\nsys.displayhook = sys.__displayhook__\n");
        // Filled by position, in the order of Observed's members. All four have the same type, so
        // a swapped pair would compile and compare the wrong logs.
        return {testhost::MessageTexts(), folder.Lines("calls.log"), folder.Lines("out.log"),
                folder.Lines("served.log")};
    }

    // The host's side of a run after Start: one Prepare, three item calls, ten search hits,
    // Finalize and Done. The exports have fixed results, 1 for Prepare and 0 for the others,
    // whatever the script does: in returned_values XT_ProcessItem returns 34 for item 17 and the
    // host still gets 0.
    void CallEveryEntryPoint() {
        // The handles differ from each other, so exchanged arguments would show in calls.log. The
        // operation is the largest unsigned 32-bit number, which a signed conversion on one of the
        // paths would turn into -1.
        EXPECT_EQ(quillon.Prepare(Handle(5), Handle(6), 0xFFFFFFFFu, nullptr), 1);
        EXPECT_EQ(quillon.ProcessItem(17, nullptr), 0);
        // A negative item beside a handle with all bits set: the item is signed and the handle is
        // not, and both paths have to write each the same way.
        EXPECT_EQ(quillon.ProcessItem(-1, Handle(0xFFFFFFFFFFFFFFFFu)), 0);
        // Only the top bit is set, 2 to the power of 63. That is one more than a signed 64-bit
        // integer holds, so a signed conversion would show up as a negative number.
        EXPECT_EQ(quillon.ProcessItemEx(18, Handle(0x8000000000000000u), nullptr), 0);
        // Carries its length apart from the bytes, as a search hit does, because a text may
        // contain a zero byte or be shorter than the length claims.
        struct Text {
            const char* bytes;
            std::uint16_t length;
        };
        // A statement has to carry the text inside Python source, where quotes, a final backslash,
        // a zero byte, a tab or a byte beyond ASCII need care; a direct call has no source to
        // break. Both must still hand over the same string. The last three pair a text with length
        // 0, a null pointer with length 3, and three characters with length 40.
        for (const Text text : {Text{"rock'n'roll", 11}, Text{"C:\\temp\\", 8}, Text{"say \"hi\"", 8},
                                Text{"ab\0cd", 5}, Text{"caf\xE9s", 5}, Text{"tab\tafter", 9}, Text{"\x7F~ ", 3},
                                Text{"abc", 0}, Text{nullptr, 3}, Text{"abc", 40}}) {
            // Limits again: a negative offset, and 65535 as the largest 16-bit value in the field
            // after the text. The entry point receives the text as its fifth argument, which is
            // the arguments[4] that some cases raise or return.
            SearchHitInfo hit{40, 127, 512, -600, text.bytes, 65535, text.length, 3, 0};
            EXPECT_EQ(quillon.ProcessSearchHit(&hit), 0);
        }
        // Four different values, so that a path passing them in another order is noticed.
        EXPECT_EQ(quillon.Finalize(Handle(1), Handle(2), 3, Handle(4)), 0);
        EXPECT_EQ(quillon.Done(nullptr), 0);
    }
};

// The run by statements is the reference and goes first; the run with Quillon's own choice must
// match it in messages, calls and output. How the calls were served is checked for each run on its
// own, which proves that two different paths were compared and not one path twice.
TEST_P(CallPaths, AgreeWithTheStatement) {
    const Observed statement = Run(true);
    const Observed chosen = Run(false);
    EXPECT_EQ(chosen.messages, statement.messages);
    EXPECT_EQ(chosen.calls, statement.calls);
    EXPECT_EQ(chosen.output, statement.output);
    // Every case leaves a trace; equal nothing would prove nothing.
    EXPECT_FALSE(statement.messages.empty() && statement.calls.empty());
    // These two loops check nothing when served.log is empty, as in import_fails, where the script
    // stops before it defines an entry point. Such a case rests on its messages.
    for (const std::string& served : statement.served) EXPECT_EQ(served, "'<string>'");
    for (const std::string& served : chosen.served) EXPECT_EQ(served, GetParam().served);
}

// The inner quotes belong to the value, since the log holds the repr of the string.
constexpr const char* kDirect = "'direct'";
constexpr const char* kStatement = "'<string>'";

// Most rows call _recorders() and then override what they are about; an override that does not
// call _record shows in messages or output instead. The rows with kDirect aim at what a statement
// does implicitly and a direct call must reproduce: looking up the module name for each call,
// falling back to builtins, showing a result through sys.displayhook. With eq.py unbound the name
// is not found at all; with len.py the lookup finds the builtin len, which has no XT_ProcessItem,
// so the error is another one.
INSTANTIATE_TEST_SUITE_P(
    FastCalls, CallPaths,
    ::testing::Values(
        EquivalenceCase{"success", "eq.py", "_recorders()\n", kDirect},
        EquivalenceCase{"missing_function", "eq.py",
                        "_recorders()\ndel XT_ProcessItem, XT_ProcessSearchHit\n", kDirect},
        EquivalenceCase{"module_name_unbound_by_the_script", "eq.py",
                        "_recorders()\n"
                        "def XT_Init(*arguments):\n"
                        "    import __main__\n"
                        "    del __main__.__dict__[__name__]\n",
                        kDirect},
        EquivalenceCase{"import_fails", "eq.py", "raise ImportError('cannot start')\n", kDirect},
        EquivalenceCase{"module_name_found_in_builtins", "len.py",
                        "_recorders()\n"
                        "def XT_Init(*arguments):\n"
                        "    import __main__\n"
                        "    del __main__.__dict__[__name__]\n",
                        kDirect},
        // Without builtins in the main namespace the statement takes the
        // interpreter's; that is left to the statement.
        EquivalenceCase{"main_namespace_without_builtins", "eq.py",
                        "_recorders()\n"
                        "def XT_Prepare(*arguments):\n"
                        "    import __main__\n"
                        "    del __main__.__builtins__\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    import __main__\n"
                        "    del __main__.__dict__[__name__]\n",
                        kDirect},
        EquivalenceCase{"raises", "eq.py",
                        "_recorders()\n"
                        "def _helper(value):\n"
                        "    return 1 // value\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    _helper(0)\n"
                        "def XT_ProcessItemEx(*arguments):\n"
                        "    raise RuntimeError()\n"
                        "def XT_Prepare(*arguments):\n"
                        "    int('x')\n"
                        "def XT_ProcessSearchHit(*arguments):\n"
                        "    raise KeyError(arguments[4])\n"
                        "def XT_Finalize(*arguments):\n"
                        "    raise SystemExit(3)\n",
                        kDirect},
        EquivalenceCase{"wrong_argument_count", "eq.py",
                        "_recorders()\n"
                        "def XT_ProcessItem(item):\n"
                        "    pass\n"
                        "def XT_ProcessSearchHit(*arguments, extra):\n"
                        "    pass\n"
                        "XT_Prepare = len\n",
                        kDirect},
        EquivalenceCase{"returned_values", "eq.py",
                        "_recorders()\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    return item * 2\n"
                        "def XT_ProcessItemEx(*arguments):\n"
                        "    return arguments\n"
                        "def XT_ProcessSearchHit(*arguments):\n"
                        "    return arguments[4]\n"
                        "def XT_Finalize(*arguments):\n"
                        "    import builtins\n"
                        "    _record('underscore', (builtins._,))\n",
                        kDirect},
        EquivalenceCase{"own_display_hook", "eq.py",
                        "_recorders()\n"
                        "_sys.displayhook = lambda value: _log('out.log', 'shown', value)\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    return item if item > 0 else None\n",
                        kDirect},
        EquivalenceCase{"display_hook_lost", "eq.py",
                        "_recorders()\n"
                        "del _sys.displayhook\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    return item\n",
                        kDirect},
        // The interpreter's own hook shows nothing for None, but fails without
        // the builtins module.
        EquivalenceCase{"builtins_module_gone", "eq.py",
                        "_recorders()\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    global _builtins\n"
                        "    _builtins = _sys.modules.pop('builtins', None) or _builtins\n"
                        "def XT_ProcessItemEx(*arguments):\n"
                        "    _sys.modules['builtins'] = _builtins\n",
                        kDirect},
        EquivalenceCase{"display_hook_raises", "eq.py",
                        "_recorders()\n"
                        "def _hook(value):\n"
                        "    raise ValueError('cannot show ' + repr(value))\n"
                        "_sys.displayhook = _hook\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    return item\n",
                        kDirect},
        EquivalenceCase{"prints", "eq.py",
                        "_recorders()\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    print('item', item, reserved)\n",
                        kDirect},
        EquivalenceCase{"rebinds_its_module_name", "eq.py",
                        "_recorders()\n"
                        "class _Replacement:\n"
                        "    def XT_ProcessItem(self, item, reserved):\n"
                        "        _record('replacement', (item, reserved))\n"
                        "    def XT_ProcessItemEx(self, item):\n"
                        "        pass\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    import __main__\n"
                        "    setattr(__main__, __name__, _Replacement())\n",
                        kDirect},
        // The entry point found by the module's own __getattr__, and through
        // a module class whose property comes before the module's dictionary.
        EquivalenceCase{"module_getattr", "eq.py",
                        "def __getattr__(name):\n"
                        "    if name in ('XT_ProcessItem', 'XT_ProcessSearchHit'):\n"
                        "        return lambda *arguments: _record('getattr ' + name, arguments)\n"
                        "    raise AttributeError(f'module {__name__!r} has no attribute {name!r}')\n",
                        kDirect},
        EquivalenceCase{"module_class_property", "eq.py",
                        "_recorders()\n"
                        "import types as _types\n"
                        "class _Module(_types.ModuleType):\n"
                        "    @property\n"
                        "    def XT_ProcessItem(self):\n"
                        "        return lambda *arguments: _record('property', arguments)\n"
                        "_sys.modules[__name__].__class__ = _Module\n",
                        kDirect},
        EquivalenceCase{"deletes_its_function", "eq.py",
                        "_recorders()\n"
                        "def XT_ProcessItem(item, reserved):\n"
                        "    _record('XT_ProcessItem', (item, reserved))\n"
                        "    del globals()['XT_ProcessItem']\n",
                        kDirect},
        // Not identifiers, or keywords: the statement fails to compile or
        // means something else, so they keep their statements.
        EquivalenceCase{"hyphen", "my-script.py", "_recorders()\n", kStatement},
        EquivalenceCase{"leading_digit", "2fast.py", "_recorders()\n", kStatement},
        EquivalenceCase{"keyword", "class.py", "_recorders()\n", kStatement},
        EquivalenceCase{"constant", "__debug__.py", "_recorders()\n", kStatement},
        EquivalenceCase{"beyond_ascii", "caf\xC3\xA9.py", "_recorders()\n", kStatement}),
    testhost::CaseName());

// The failing script comes first in the list, so the good one is reached after an error has been
// raised and reported.
TEST_F(ScriptHost, AFailedDirectCallLeavesNoErrorAndTheNextScriptIsServed) {
    const auto bad = scripts.Write("bad/broken.py", "def XT_ProcessItem(item, reserved):\n    raise ValueError('no')\n");
    const auto good = scripts.Write("good/hits.py", testhost::RecordingScript());
    testhost::WriteScriptList({bad.string(), good.string()});
    ASSERT_EQ(quillon.Start(), 1);
    // Drops the start-up messages, among them the one for the XT_Init that broken.py lacks.
    testhost::Reset();
    EXPECT_EQ(quillon.ProcessItem(3, nullptr), 0);
    EXPECT_FALSE(testhost::ErrorPending());
    // The second item shows that a failure does not take the script out of service: broken.py is
    // called again and reports again.
    EXPECT_EQ(quillon.ProcessItem(4, nullptr), 0);
    EXPECT_FALSE(testhost::ErrorPending());
    quillon.Done(nullptr);
    // Each line is the call as a statement would spell it, with the null pointer as 0, followed
    // directly by the text of the exception. A missing function is reported in the same form as a
    // raising one.
    EXPECT_EQ(testhost::MessageTexts(), (std::vector<std::string>{
                                            "Failed to execute broken.XT_ProcessItem(3, 0)no",
                                            "Failed to execute broken.XT_ProcessItem(4, 0)no",
                                            "Failed to execute broken.XT_Done(0)module 'broken' has no attribute "
                                            "'XT_Done'",
                                        }));
    // XT_Init is listed although Reset came after Start, because this log is a file in the
    // script's folder.
    EXPECT_EQ(scripts.Lines("good/calls.log"),
              (std::vector<std::string>{"('XT_Init', 2140, 1, 0, 0)", "('XT_ProcessItem', 3, 0)",
                                        "('XT_ProcessItem', 4, 0)", "('XT_Done', 0)"}));
}

// The success path composes no statement and allocates no text: with every
// heap allocation failing, direct calls still reach the script and nothing
// is reported. A failing call needs its line, so its allocation failure is
// stopped at the export.
TEST_F(ScriptHost, ADirectCallThatSucceedsUsesNoHeap) {
    // The appended XT_Prepare replaces the recording one, which makes it the one failing call of
    // the test.
    ASSERT_EQ(StartWith("hits.py", testhost::RecordingScript() +
                                       "def XT_Prepare(*arguments):\n    raise ValueError('no')\n"),
              1);
    testhost::Reset();
    SearchHitInfo hit{40, 127, 512, 600, "rock'n'roll", 2, 11, 3, 0};
    // The number is how many allocations still succeed: 0 makes the very next one fail, -1 below
    // ends the injection.
    StandIn_FailHeapAllocationsAfter(0);
    EXPECT_EQ(quillon.ProcessItem(1, nullptr), 0);
    EXPECT_EQ(quillon.ProcessItemEx(2, Handle(3), nullptr), 0);
    EXPECT_EQ(quillon.ProcessSearchHit(&hit), 0);
    // The script raises, and the line to report it needs the heap. The export still returns 1, and
    // the message expected below names the entry point instead of the script's error.
    EXPECT_EQ(quillon.Prepare(nullptr, nullptr, 1, nullptr), 1);
    StandIn_FailHeapAllocationsAfter(-1);
    EXPECT_FALSE(testhost::ErrorPending());
    EXPECT_EQ(testhost::MessageTexts(),
              std::vector<std::string>{"Quillon stopped an error in XT_Prepare: Bad allocation\n"});
    quillon.Done(nullptr);
    // XT_Prepare is absent because its replacement does not log. The apostrophes of rock'n'roll do
    // not reach the script, while the length stays 11 as the host gave it.
    EXPECT_EQ(LoggedCalls(),
              (std::vector<std::string>{"('XT_Init', 2140, 1, 0, 0)", "('XT_ProcessItem', 1, 0)",
                                        "('XT_ProcessItemEx', 2, 3, 0)",
                                        "('XT_ProcessSearchHit', 40, 127, 512, 600, 'rocknroll', 2, 11, 3, 0)",
                                        "('XT_Done', 0)"}));
}

}  // namespace
