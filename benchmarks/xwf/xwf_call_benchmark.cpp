// A script loop calling xwf.GetItemSize against the same loop calling the
// built-in abs: both take one int and return one. The host function answers
// at once, so the difference is the module's own work (unpacking, the 32-bit
// conversion, the guard, the result). The ratio of the two is printed last.
#include <Python.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "host/host_functions.h"
#include "text/py_ref.h"
#include "xwf/module.h"

namespace {

constexpr long kCallsPerLoop = 1000;

std::int64_t AnswerAtOnce(std::int32_t itemId) { return itemId; }

// loop(function, n) calls function(i) for i in range(n).
PyRef& Loop() {
    static PyRef loop;
    return loop;
}

void StartInterpreter() {
    host::functions.XWF_GetItemSize = &AnswerAtOnce;
    PyImport_AppendInittab("xwf", &PyInit_xwf);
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

void RunLoop(benchmark::State& state, const char* module, const char* name) {
    PyRef imported(PyImport_ImportModule(module));
    PyRef function(imported ? PyObject_GetAttrString(imported.get(), name) : nullptr);
    PyRef count(PyLong_FromLong(kCallsPerLoop));
    if (!function || !Loop()) {
        PyErr_Print();
        state.SkipWithError("the loop could not be set up");
        return;
    }
    for (auto _ : state) {
        PyRef result(PyObject_CallFunctionObjArgs(Loop().get(), function.get(), count.get(), nullptr));
        if (!result) {
            PyErr_Print();
            state.SkipWithError("the loop raised");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void ScriptLoopCallingGetItemSize(benchmark::State& state) { RunLoop(state, "xwf", "GetItemSize"); }
void ScriptLoopCallingAbs(benchmark::State& state) { RunLoop(state, "builtins", "abs"); }

BENCHMARK(ScriptLoopCallingAbs);
BENCHMARK(ScriptLoopCallingGetItemSize);

// Prints the usual table, then GetItemSize's CPU time per loop over abs's
// (CPU time, so that other work on the machine does not skew it).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for each benchmark.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto xwf = times_.find("ScriptLoopCallingGetItemSize");
        const auto reference = times_.find("ScriptLoopCallingAbs");
        if (xwf != times_.end() && reference != times_.end() && reference->second > 0)
            std::printf("Ratio xwf.GetItemSize / abs (CPU time): %.2f\n", xwf->second / reference->second);
    }

private:
    std::map<std::string, double> times_;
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
