// A script loop calling xwf.GetItemSize against the same loop calling the
// built-in abs: both take one int and return one. The host function answers
// at once, so the difference is the module's own work (unpacking, the 32-bit
// conversion, the guard, the result). The ratio of the two is printed last.
//
// abs returns its own argument; GetItemSize returns a new int for every
// answer above 256. A third loop calls the least that a function of the same
// calling convention can do (bare.GetItemSize: no checks, the same host call
// and the same new int), so that the same run shows how much of the ratio is
// that floor and how much is xwf's own.
#include <Python.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

#include "benchmarks/support/in_turn.h"
#include "host/host_functions.h"
#include "text/py_ref.h"
#include "xwf/module.h"

namespace {

constexpr long kCallsPerLoop = 1000;

std::int64_t AnswerAtOnce(std::int32_t itemId) { return itemId; }

// The floor: a fast function (METH_FASTCALL | METH_KEYWORDS, as xwf's) that
// reads its first argument and returns the host's answer, checking nothing.
PyObject* BareGetItemSize(PyObject*, PyObject* const* args, Py_ssize_t, PyObject*) {
    return PyLong_FromLongLong(host::functions.XWF_GetItemSize(static_cast<std::int32_t>(PyLong_AsLong(args[0]))));
}

PyMethodDef bareMethods[] = {
    {"GetItemSize", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&BareGetItemSize)),
     METH_FASTCALL | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef bareDefinition = {
    PyModuleDef_HEAD_INIT, "bare", nullptr, -1, bareMethods, nullptr, nullptr, nullptr, nullptr};

PyObject* InitBare() { return PyModule_Create(&bareDefinition); }

// loop(function, n) calls function(i) for i in range(n).
PyRef& Loop() {
    static PyRef loop;
    return loop;
}

void StartInterpreter() {
    host::functions.XWF_GetItemSize = &AnswerAtOnce;
    PyImport_AppendInittab("xwf", &PyInit_xwf);
    PyImport_AppendInittab("bare", &InitBare);
    Py_Initialize();
    PyRef globals(PyDict_New());
    PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
    PyRef defined(
        PyRun_String("import xwf\n"
                     "def loop(function, n):\n"
                     "    for i in range(n):\n"
                     "        function(i)\n",
                     Py_file_input, globals.get(), globals.get()));
    if (!defined) PyErr_Print();
    Loop() = PyRef::Borrow(PyDict_GetItemString(globals.get(), "loop"));
}

PyRef FunctionOf(const char* module, const char* name) {
    PyRef imported(PyImport_ImportModule(module));
    return PyRef(imported ? PyObject_GetAttrString(imported.get(), name) : nullptr);
}

// One run of loop(function, kCallsPerLoop); false if it raised.
bool RunOnce(PyObject* function) {
    static PyRef count(PyLong_FromLong(kCallsPerLoop));
    PyRef result(PyObject_CallFunctionObjArgs(Loop().get(), function, count.get(), nullptr));
    if (!result) PyErr_Print();
    return static_cast<bool>(result);
}

void RunLoop(benchmark::State& state, const char* module, const char* name) {
    const PyRef function = FunctionOf(module, name);
    if (!function || !Loop()) {
        PyErr_Print();
        state.SkipWithError("the loop could not be set up");
        return;
    }
    for (auto _ : state) {
        if (!RunOnce(function.get())) {
            state.SkipWithError("the loop raised");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void ScriptLoopCallingGetItemSize(benchmark::State& state) { RunLoop(state, "xwf", "GetItemSize"); }
void ScriptLoopCallingAbs(benchmark::State& state) { RunLoop(state, "builtins", "abs"); }
void ScriptLoopCallingBareGetItemSize(benchmark::State& state) { RunLoop(state, "bare", "GetItemSize"); }

BENCHMARK(ScriptLoopCallingAbs);
BENCHMARK(ScriptLoopCallingGetItemSize);
BENCHMARK(ScriptLoopCallingBareGetItemSize);

// The three loops in turn, each timed on its own, so that the other work on
// a shared machine weighs on all three alike; run one after the other, each
// for its own stretch of time, they met different loads. The counters are
// the ratios of the summed CPU times.
void ScriptLoopsInTurn(benchmark::State& state) {
    const std::array<PyRef, 3> functions = {FunctionOf("builtins", "abs"), FunctionOf("xwf", "GetItemSize"),
                                            FunctionOf("bare", "GetItemSize")};
    for (const PyRef& function : functions) {
        if (!function || !Loop()) {
            PyErr_Print();
            state.SkipWithError("the loops could not be set up");
            return;
        }
    }
    std::array<double, 3> spent{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < functions.size(); ++i) {
            const double start = in_turn::ThreadCpuNanoseconds();
            if (!RunOnce(functions[i].get())) {
                state.SkipWithError("a loop raised");
                return;
            }
            spent[i] += in_turn::ThreadCpuNanoseconds() - start;
        }
    }
    state.counters["xwf/abs"] = spent[1] / spent[0];
    state.counters["bare/abs"] = spent[2] / spent[0];
}

BENCHMARK(ScriptLoopsInTurn);

// Prints the usual table, then the ratios of CPU time per loop (CPU time, so
// that other work on the machine does not count), taken from the loops run in
// turn: GetItemSize over abs, and the floor over abs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_name.function_name != "ScriptLoopsInTurn" || run.error_occurred) continue;
            if (in_turn::StandsForTheBenchmark(run)) ratios_ = run.counters;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (ratios_.empty()) return;
        std::printf("Ratio bare.GetItemSize / abs (CPU time): %.2f\n", ratios_["bare/abs"].value);
        std::printf("Ratio xwf.GetItemSize / abs (CPU time): %.2f\n", ratios_["xwf/abs"].value);
    }

private:
    benchmark::UserCounters ratios_;
};

}  // namespace

int main(int argc, char** argv) {
    StartInterpreter();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
