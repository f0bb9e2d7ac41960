// Per-item dispatch: the host's XT_ProcessItem into Quillon with a script
// whose XT_ProcessItem does nothing, against plain calls of that same
// function in the same process: from a Python loop, and from C with the
// arguments in a vector or in a tuple. XT_ProcessItem is measured with the
// direct call that Quillon makes and with every script served by its
// statement. The ratios are printed last.
#include <Python.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "extension/call_arguments.h"
#include "tests/support/quillon_extension.h"
#include "tests/support/script_folder.h"
#include "text/py_ref.h"

namespace {

constexpr long kCallsPerIteration = 1000;

constexpr const char* kNoOpScript =
    "def XT_Init(version, flags, window, license):\n    pass\n\n"
    "def XT_ProcessItem(item, reserved):\n    pass\n\n"
    "def XT_Done(reserved):\n    pass\n\n"
    "def loop(function, n):\n"
    "    for i in range(n):\n"
    "        function(i, 0)\n";

// Quillon with the no-op script listed, started either way.
class Quillon {
public:
    Quillon() {
        testhost::WriteScriptList({folder_.Write("noop.py", kNoOpScript).string()});
    }
    ~Quillon() { Stop(); }

    bool Start(bool asStatements) {
        if (started_ && asStatements == asStatements_) return true;
        Stop();
        if (asStatements) setenv("QUILLON_CALLS_AS_STATEMENTS", "1", 1);
        started_ = extension_.Start() == 1;
        unsetenv("QUILLON_CALLS_AS_STATEMENTS");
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

void ProcessItem(benchmark::State& state, bool asStatements) {
    Quillon& quillon = TheQuillon();
    if (!quillon.Start(asStatements)) {
        state.SkipWithError("Quillon did not start");
        return;
    }
    for (auto _ : state) {
        for (long i = 0; i < kCallsPerIteration; ++i) quillon.Extension().ProcessItem(static_cast<std::int32_t>(i), nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

void ProcessItemDirect(benchmark::State& state) { ProcessItem(state, false); }
void ProcessItemAsStatements(benchmark::State& state) { ProcessItem(state, true); }

void PythonLoopCall(benchmark::State& state) {
    if (!TheQuillon().Start(false)) return state.SkipWithError("Quillon did not start");
    PyRef loop = Quillon::ScriptAttribute("loop");
    PyRef function = Quillon::ScriptAttribute("XT_ProcessItem");
    PyRef count(PyLong_FromLong(kCallsPerIteration));
    if (!loop || !function) return state.SkipWithError("no script function");
    for (auto _ : state) PyRef(PyObject_CallFunctionObjArgs(loop.get(), function.get(), count.get(), nullptr));
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

template <PyObject* (*Call)(PyObject*, PyObject* const*, std::size_t)>
void CallFromC(benchmark::State& state) {
    if (!TheQuillon().Start(false)) return state.SkipWithError("Quillon did not start");
    PyRef function = Quillon::ScriptAttribute("XT_ProcessItem");
    if (!function) return state.SkipWithError("no script function");
    for (auto _ : state) {
        for (long i = 0; i < kCallsPerIteration; ++i) {
            PyRef item(PyLong_FromLong(i));
            PyRef reserved(PyLong_FromLong(0));
            PyObject* arguments[] = {item.get(), reserved.get()};
            PyRef(Call(function.get(), arguments, 2));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

BENCHMARK(PythonLoopCall);
BENCHMARK(CallFromC<extension::CallWithVector>)->Name("VectorCallFromC");
BENCHMARK(CallFromC<extension::CallWithTuple>)->Name("TupleCallFromC");
BENCHMARK(ProcessItemDirect);
BENCHMARK(ProcessItemAsStatements);

// Prints the usual table, then each measure against the plain Python call.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            cpuTimes_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto reference = times_.find("PythonLoopCall");
        const auto cpuReference = cpuTimes_.find("PythonLoopCall");
        if (reference == times_.end() || reference->second <= 0 || cpuReference->second <= 0) return;
        std::printf("\nper call, against a plain Python call of the same function (real time, and CPU time,\n"
                    "which a busy machine disturbs less):\n");
        for (const auto& [name, time] : times_) {
            const double cpuTime = cpuTimes_[name];
            std::printf("  %-24s %8.1f ns  ratio %6.2f   CPU %8.1f ns  ratio %6.2f\n", name.c_str(),
                        time / kCallsPerIteration, time / reference->second, cpuTime / kCallsPerIteration,
                        cpuTime / cpuReference->second);
        }
        const auto tuple = times_.find("TupleCallFromC");
        const auto vector = times_.find("VectorCallFromC");
        if (tuple != times_.end() && vector != times_.end())
            std::printf("tuple call / vector call from C: %.2f\n", tuple->second / vector->second);
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, double> cpuTimes_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    TheQuillon().Stop();
    testhost::RemoveScriptList();
    benchmark::Shutdown();
    return 0;
}
