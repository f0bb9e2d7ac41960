// Per-item dispatch: the host's XT_ProcessItem into Quillon with a script
// whose XT_ProcessItem does nothing, against the embedder's floor: that same
// function, looked up once and called from C through the vector call with
// two new ints. Next to them, in the same process: the function called from
// a Python loop, from C with the arguments in an argument list or a tuple,
// the least that a direct call must do by its own rules, and XT_ProcessItem
// with every script served by its statement. The search-hit call is
// measured the same way against its own floor (eight new ints and the hit
// text's str).
//
// Each contender runs on its own and, for the ratios, all of them in turn:
// stretches of 1,000 calls one after the other, each timed in CPU time, so
// that a change in the machine's load weighs on all alike. The ratios are
// printed last.
#include <Python.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/in_turn.h"
#include "extension/call_arguments.h"
#include "extension/search_hit.h"
#include "tests/support/calls_as_statements.h"
#include "tests/support/quillon_extension.h"
#include "tests/support/script_folder.h"
#include "text/py_ref.h"

namespace {

constexpr long kCallsPerStretch = 1000;

constexpr const char* kNoOpScript =
    "def XT_Init(version, flags, window, license):\n    pass\n\n"
    "def XT_ProcessItem(item, reserved):\n    pass\n\n"
    "def XT_ProcessSearchHit(size, item, relative, absolute, text, term, length, code_page, flags):\n"
    "    pass\n\n"
    "def XT_Done(reserved):\n    pass\n\n"
    "def loop(function, n):\n"
    "    for i in range(n):\n"
    "        function(i, 0)\n";

// Quillon with the no-op script listed, started with the direct calls or
// with every script served by its statement.
class Quillon {
public:
    Quillon() { testhost::WriteScriptList({folder_.Write("noop.py", kNoOpScript).string()}); }
    ~Quillon() { Stop(); }

    bool Start(bool asStatements) {
        if (started_ && asStatements == asStatements_) return true;
        Stop();
        {
            const testhost::CallsAsStatements statements(asStatements);
            started_ = extension_.Start() == 1;
        }
        asStatements_ = asStatements;
        return started_;
    }
    void Stop() {
        if (started_) extension_.Done(nullptr);
        started_ = false;
    }
    testhost::QuillonExtension& Extension() { return extension_; }

    // The script module's attribute, once Quillon has imported it.
    static PyRef ScriptAttribute(const char* name) {
        PyRef module(PyImport_ImportModule("noop"));
        PyRef attribute(module ? PyObject_GetAttrString(module.get(), name) : nullptr);
        if (!attribute) PyErr_Print();
        return attribute;
    }

private:
    testhost::ScriptFolder folder_;
    testhost::QuillonExtension extension_;
    bool started_ = false;
    bool asStatements_ = false;
};

Quillon& TheQuillon() {
    static Quillon quillon;
    return quillon;
}

// One stretch of kCallsPerStretch calls.
using Stretch = std::function<void()>;

Stretch PythonLoop() {
    auto loop = std::make_shared<PyRef>(Quillon::ScriptAttribute("loop"));
    auto function = std::make_shared<PyRef>(Quillon::ScriptAttribute("XT_ProcessItem"));
    auto count = std::make_shared<PyRef>(PyLong_FromLong(kCallsPerStretch));
    if (!*loop || !*function) return nullptr;
    return [loop, function, count] {
        PyRef(PyObject_CallFunctionObjArgs(loop->get(), function->get(), count->get(), nullptr));
    };
}

Stretch CallsFromC(PyObject* (*call)(PyObject*, PyObject* const*, std::size_t)) {
    auto function = std::make_shared<PyRef>(Quillon::ScriptAttribute("XT_ProcessItem"));
    if (!*function) return nullptr;
    return [function, call] {
        for (long i = 0; i < kCallsPerStretch; ++i) {
            PyRef item(PyLong_FromLong(i));
            PyRef reserved(PyLong_FromLong(0));
            PyObject* arguments[] = {item.get(), reserved.get()};
            PyRef(call(function->get(), arguments, 2));
        }
    };
}

// The least that a direct call must do for every item by its own rules,
// without Quillon around it: find the module name in the main namespace and
// the entry point in the module's dictionary, make the arguments, call, find
// sys.displayhook and check that the builtins module is still there (what
// the interpreter's hook does with None). It calls as Quillon does on an
// interpreter that has the vector call (3.11 on).
Stretch RequiredWork() {
    PyObject* main = PyImport_AddModule("__main__");  // borrowed
    auto names = std::make_shared<std::array<PyRef, 4>>(std::array<PyRef, 4>{
        PyRef(PyUnicode_InternFromString("noop")), PyRef(PyUnicode_InternFromString("XT_ProcessItem")),
        PyRef(PyUnicode_InternFromString("displayhook")), PyRef(PyUnicode_InternFromString("builtins"))});
    PyRef sys(PyImport_ImportModule("sys"));
    if (main == nullptr || !sys) return nullptr;
    PyObject* mainDictionary = PyModule_GetDict(main);
    PyObject* sysDictionary = PyModule_GetDict(sys.get());
    return [names, mainDictionary, sysDictionary] {
        for (long i = 0; i < kCallsPerStretch; ++i) {
            PyObject* module = PyDict_GetItemWithError(mainDictionary, (*names)[0].get());
            PyObject* function = PyDict_GetItemWithError(PyModule_GetDict(module), (*names)[1].get());
            PyRef item(PyLong_FromLong(i));
            PyRef reserved(PyLong_FromLong(0));
            PyObject* arguments[] = {item.get(), reserved.get()};
            PyRef result(extension::CallWithVector(function, arguments, 2));
            PyRef hook = PyRef::Borrow(PyDict_GetItemWithError(sysDictionary, (*names)[2].get()));
            benchmark::DoNotOptimize(PyDict_GetItemWithError(PyImport_GetModuleDict(), (*names)[3].get()));
        }
    };
}

// A search hit as the host would hand it on: eight-byte text, no filtering.
constexpr char kHitText[] = "password";
SearchHitInfo SampleHit(long item) {
    return SearchHitInfo{40, static_cast<std::int32_t>(item), 512, 4096, kHitText, 3, 8, 1252, 0};
}

// The search-hit floor: XT_ProcessSearchHit called from C by the vector call
// with the record's eight numbers as new ints and its text as a new str.
Stretch SearchHitsFromC() {
    auto function = std::make_shared<PyRef>(Quillon::ScriptAttribute("XT_ProcessSearchHit"));
    if (!*function) return nullptr;
    return [function] {
        for (long i = 0; i < kCallsPerStretch; ++i) {
            const SearchHitInfo hit = SampleHit(i);
            extension::ArgumentObjects<9> arguments;
            arguments.Add(PyLong_FromLong(hit.recordSize));
            arguments.Add(PyLong_FromLong(hit.itemId));
            arguments.Add(PyLong_FromLongLong(hit.relativeOffset));
            arguments.Add(PyLong_FromLongLong(hit.absoluteOffset));
            arguments.Add(PyUnicode_FromStringAndSize(hit.hitText, hit.length));
            arguments.Add(PyLong_FromLong(hit.searchTermId));
            arguments.Add(PyLong_FromLong(hit.length));
            arguments.Add(PyLong_FromLong(hit.codePage));
            arguments.Add(PyLong_FromLong(hit.flags));
            PyRef(extension::CallWithVector(function->get(), arguments.data(), arguments.size()));
        }
    };
}

// The exports are taken once, as a host holds them, so that only Quillon's
// work is timed.
Stretch ProcessSearchHits() {
    const auto processSearchHit = TheQuillon().Extension().ProcessSearchHit;
    return [processSearchHit] {
        for (long i = 0; i < kCallsPerStretch; ++i) {
            const SearchHitInfo hit = SampleHit(i);
            processSearchHit(&hit);
        }
    };
}

Stretch ProcessItems() {
    const auto processItem = TheQuillon().Extension().ProcessItem;
    return [processItem] {
        for (long i = 0; i < kCallsPerStretch; ++i) processItem(static_cast<std::int32_t>(i), nullptr);
    };
}

struct Contender {
    const char* name;
    Stretch (*make)();
};

// The first is the reference: the embedder's floor. The statement path runs
// in its own Quillon start, so it is not part of the turn.
const std::array<Contender, 8> kContenders = {{
    {"VectorCallFromC", [] { return CallsFromC(&extension::CallWithVector); }},
    {"PythonLoopCall", &PythonLoop},
    {"ArgumentListCallFromC", [] { return CallsFromC(&extension::CallWithArgumentList); }},
    {"TupleCallFromC", [] { return CallsFromC(&extension::CallWithTuple); }},
    {"RequiredWorkFromC", &RequiredWork},
    {"ProcessItemDirect", &ProcessItems},
    {"SearchHitFromC", &SearchHitsFromC},
    {"ProcessSearchHitDirect", &ProcessSearchHits},
}};

void RunAlone(benchmark::State& state, bool asStatements, Stretch (*make)()) {
    if (!TheQuillon().Start(asStatements)) return state.SkipWithError("Quillon did not start");
    const Stretch stretch = make();
    if (!stretch) return state.SkipWithError("no script function");
    for (auto _ : state) stretch();
    state.SetItemsProcessed(state.iterations() * kCallsPerStretch);
}

// Every contender in turn; a counter per contender: its CPU time against the
// reference's.
void InTurn(benchmark::State& state) {
    if (!TheQuillon().Start(false)) return state.SkipWithError("Quillon did not start");
    std::vector<Stretch> stretches;
    for (const Contender& contender : kContenders) {
        stretches.push_back(contender.make());
        if (!stretches.back()) return state.SkipWithError("no script function");
    }
    std::vector<double> spent(stretches.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            const double start = in_turn::ThreadCpuNanoseconds();
            stretches[i]();
            spent[i] += in_turn::ThreadCpuNanoseconds() - start;
        }
    }
    for (std::size_t i = 1; i < stretches.size(); ++i) state.counters[kContenders[i].name] = spent[i] / spent[0];
}

// Prints the usual table, then the ratios measured in turn (the median when
// repeated) and the statement path's ratio from the runs alone.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (name == "InTurn" && in_turn::StandsForTheBenchmark(run)) inTurn_ = run.counters;
            if (run.run_type == Run::RT_Iteration) cpuTimes_[name] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nper call, against the embedder's floor, %s (CPU time, measured in turn):\n",
                    kContenders[0].name);
        for (const auto& [name, counter] : inTurn_) std::printf("  %-24s ratio %6.2f\n", name.c_str(), counter.value);
        const double reference = cpuTimes_[kContenders[0].name];
        const double statements = cpuTimes_["ProcessItemAsStatements"];
        if (reference > 0 && statements > 0)
            std::printf("  %-24s ratio %6.2f (measured alone)\n", "ProcessItemAsStatements", statements / reference);
        const auto hits = inTurn_.find("ProcessSearchHitDirect");
        const auto hitFloor = inTurn_.find("SearchHitFromC");
        if (hits != inTurn_.end() && hitFloor != inTurn_.end() && hitFloor->second.value > 0)
            std::printf("\nper search hit, against its own floor, SearchHitFromC (in turn):\n  %-24s ratio %6.2f\n",
                        "ProcessSearchHitDirect", hits->second.value / hitFloor->second.value);
    }

private:
    benchmark::UserCounters inTurn_;
    std::map<std::string, double> cpuTimes_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const Contender& contender : kContenders)
        benchmark::RegisterBenchmark(contender.name, [contender](benchmark::State& state) {
            RunAlone(state, false, contender.make);
        });
    benchmark::RegisterBenchmark("ProcessItemAsStatements",
                                 [](benchmark::State& state) { RunAlone(state, true, &ProcessItems); });
    benchmark::RegisterBenchmark("InTurn", &InTurn);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    TheQuillon().Stop();
    testhost::RemoveScriptList();
    benchmark::Shutdown();
    return 0;
}
