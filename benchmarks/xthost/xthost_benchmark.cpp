// Whole runs of xthost over a FAT32 volume of 100,000 files: the host alone
// with a native X-Tension that does nothing, against Quillon running a
// Python script whose entry points do nothing. Reports items per second of
// each, their ratio (measured in the same run), and peak memory per item.
// A logical search over the same volume is measured against the run without
// it and against reading every item's data.
// The ratio that stands is taken from runs in turn, in CPU time, so that the
// other work on a shared machine weighs on both alike, with Quillon loaded by
// the host from its own folder, as X-Ways loads it.
//
//   xthost_benchmark [--benchmark_...]     (makes the image on first use)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/calls_as_statements.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFolder = XTHOST_BENCHMARK_FOLDER;
const fs::path kImage = kFolder / "many-files.img";
constexpr int kTurns = 11;  // of the runs in turn

struct RunResult {
    double seconds = 0;
    double cpuSeconds = 0;      // user and system time of the run's processes
    long long items = 0;        // items passed to the X-Tension
    long long peakBytes = 0;    // the run's peak resident memory
    bool ok = false;
};

// What the summary counts as a run's items: those passed to the X-Tension,
// or, in a search, those of the volume.
const char* const kPassedItems = R"((\d+) passed to the X-Tension)";
const char* const kVolumeItems = R"(: (\d+) items)";

// Runs xthost with the arguments; its standard output goes to a file whose
// summary gives the number of items.
RunResult RunProgram(std::vector<std::string> line, const char* itemsPattern) {
    RunResult result;
    fs::path output = kFolder / "run-output.txt";
    std::vector<char*> argv;
    for (std::string& argument : line) argv.push_back(argument.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        std::FILE* out = std::freopen(output.c_str(), "w", stdout);
        (void)out;
        execv(line[0].c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With --script, xthost runs its copy in a run folder as a child of its
    // own; the child's usage covers the descendants it waited for.
    const auto toSeconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    result.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
    result.peakBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
    std::ifstream in(output);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch match;
    if (std::regex_search(text, match, std::regex(itemsPattern))) {
        result.items = std::stoll(match[1]);
    }
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.items > 0;
    return result;
}

RunResult RunHost(const std::vector<std::string>& arguments, const char* itemsPattern) {
    std::vector<std::string> line = {XTHOST_PATH};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return RunProgram(std::move(line), itemsPattern);
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments,
             const char* itemsPattern = kPassedItems) {
    RunResult last;
    double seconds = 0;
    long long items = 0;
    for (auto _ : state) {
        last = RunHost(arguments, itemsPattern);
        if (!last.ok) {
            state.SkipWithError("xthost failed; see run-output.txt in the benchmark folder");
            return;
        }
        state.SetIterationTime(last.seconds);
        seconds += last.seconds;
        items += last.items;
    }
    state.counters["items"] = static_cast<double>(last.items);
    state.counters["seconds_per_run"] = seconds / static_cast<double>(state.iterations());
    state.counters["items_per_second"] = items / seconds;
    state.counters["peak_MiB"] = static_cast<double>(last.peakBytes) / (1 << 20);
    state.counters["peak_bytes_per_item"] = static_cast<double>(last.peakBytes) / last.items;
}

const std::vector<std::string> HostAlone() { return {"-x", NOOP_XTENSION_PATH, kImage.string()}; }

void HostAloneWithNativeNoOp(benchmark::State& state) { Measure(state, HostAlone()); }

// The same native no-op X-Tension reading every item's data through the host.
void HostAloneReadingEveryItem(benchmark::State& state) {
    setenv("XTHOST_NOOP_READ", "1", 1);
    Measure(state, {"-x", NOOP_XTENSION_PATH, kImage.string()});
    unsetenv("XTHOST_NOOP_READ");
}

// A logical search of every item's data for a term found in one file.
void HostAloneLogicalSearch(benchmark::State& state) {
    Measure(state, {"-x", NOOP_XTENSION_PATH, "--search", "file 42042", kImage.string()}, kVolumeItems);
}

fs::path NoOpScript() {
    fs::path script = kFolder / "noop.py";
    std::ofstream(script) << "def XT_Init(version, flags, window, license):\n    pass\n\n"
                             "def XT_Prepare(volume, evidence, operation, reserved):\n    pass\n\n"
                             "def XT_ProcessItemEx(item, handle, reserved):\n    pass\n\n"
                             "def XT_Finalize(volume, evidence, operation, reserved):\n    pass\n\n"
                             "def XT_Done(reserved):\n    pass\n\n"
                             "def XT_About(window, reserved):\n    pass\n";
    return script;
}

// As the examiner types it: xthost arranges a run folder for the script and
// starts its copy there, so the run pays for a second start of xthost.
std::vector<std::string> WithQuillon() { return {"--script", NoOpScript().string(), kImage.string()}; }

// As X-Ways runs it: one process of the host, whose own folder holds the
// Python.cfg. The folder is arranged once, by xthost itself.
const fs::path kHostFolder = kFolder / "host-folder";

bool ArrangeHostFolder() {
    const std::string command = std::string("'") + XTHOST_PATH + "' --about --script '" + NoOpScript().string() +
                                "' --run-folder '" + kHostFolder.string() + "' > /dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(kHostFolder / "Python.cfg");
}

std::vector<std::string> QuillonInItsHostFolder() {
    return {(kHostFolder / "xthost").string(), kImage.string(), "--xtension", QUILLON_PATH};
}

void HostWithQuillonNoOpScript(benchmark::State& state) { Measure(state, WithQuillon()); }

// The same with every script served by its statement, as calls were made before.
void HostWithQuillonNoOpScriptAsStatements(benchmark::State& state) {
    const testhost::CallsAsStatements statements;
    Measure(state, WithQuillon());
}

// In turn, each iteration: a run of the host alone, one with the embedder's
// floor (a native X-Tension that starts CPython and calls one no-op function
// per item), one with Quillon in the host's own folder and one through
// --script. Each iteration compares their rates in items per CPU second
// with the rate alone; the counters are the medians of those ratios, since
// this machine's speed changes by half from one minute to the next and
// runs side by side see the same speed.
void InTurn(benchmark::State& state) {
    if (!ArrangeHostFolder()) {
        state.SkipWithError("cannot arrange the host folder; see xthost --about --run-folder");
        return;
    }
    struct Contender {
        const char* counter;
        std::function<RunResult()> run;
        std::vector<double> ratios = {};  // rate against the rate alone, per iteration
    };
    std::vector<Contender> contenders = {
        {"floor_over_alone", [] { return RunHost({"-x", PYTHON_FLOOR_XTENSION_PATH, kImage.string()}, kPassedItems); }},
        {"with_quillon_over_alone", [] { return RunProgram(QuillonInItsHostFolder(), kPassedItems); }},
        {"through_script_over_alone", [] { return RunHost(WithQuillon(), kPassedItems); }},
    };
    const auto rate = [](const RunResult& run) { return static_cast<double>(run.items) / run.cpuSeconds; };
    for (auto _ : state) {
        const RunResult alone = RunHost(HostAlone(), kPassedItems);
        bool ok = alone.ok && alone.cpuSeconds > 0;
        for (Contender& contender : contenders) {
            const RunResult run = contender.run();
            ok = ok && run.ok && run.cpuSeconds > 0;
            if (ok) contender.ratios.push_back(rate(run) / rate(alone));
        }
        if (!ok) {
            state.SkipWithError("xthost failed; see run-output.txt in the benchmark folder");
            return;
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    std::vector<double> overFloor;
    for (std::size_t i = 0; i < contenders[0].ratios.size(); ++i)
        overFloor.push_back(contenders[1].ratios[i] / contenders[0].ratios[i]);
    for (const Contender& contender : contenders) state.counters[contender.counter] = median(contender.ratios);
    state.counters["with_quillon_over_floor"] = median(overFloor);
}

BENCHMARK(HostAloneWithNativeNoOp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HostAloneReadingEveryItem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HostAloneLogicalSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HostWithQuillonNoOpScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HostWithQuillonNoOpScriptAsStatements)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InTurn)->Unit(benchmark::kMillisecond)->Iterations(kTurns);

// Prints the usual table, then the ratio of the two rates.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end()) rates_[run.run_name.function_name] = rate->second.value;
            auto time = run.counters.find("seconds_per_run");
            if (time != run.counters.end()) seconds_[run.run_name.function_name] = time->second.value;
            if (run.run_name.function_name == "InTurn") {
                for (const auto& [name, counter] : run.counters) inTurn_[name] = counter.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto alone = seconds_.find("HostAloneWithNativeNoOp");
        auto reading = seconds_.find("HostAloneReadingEveryItem");
        auto search = seconds_.find("HostAloneLogicalSearch");
        if (alone != seconds_.end() && reading != seconds_.end() && search != seconds_.end() && alone->second > 0 &&
            reading->second > 0) {
            std::printf("\nlogical search takes %.2f times the run without it, %.2f times reading every item\n",
                        search->second / alone->second, search->second / reading->second);
        }
        if (inTurn_.count("with_quillon_over_alone") != 0) {
            std::printf("\nin items per CPU second, runs in turn (medians of %d turns):\n", kTurns);
            std::printf("  with Quillon / host alone: %.2f\n", inTurn_["with_quillon_over_alone"]);
            std::printf("  the embedder's floor / host alone: %.2f\n", inTurn_["floor_over_alone"]);
            std::printf("  with Quillon / the embedder's floor: %.2f\n", inTurn_["with_quillon_over_floor"]);
            std::printf("  through --script (a second start of xthost) / host alone: %.2f\n",
                        inTurn_["through_script_over_alone"]);
        }
        auto host = rates_.find("HostAloneWithNativeNoOp");
        auto quillon = rates_.find("HostWithQuillonNoOpScript");
        if (host == rates_.end() || quillon == rates_.end() || quillon->second <= 0) return;
        std::printf("\nwall-clock items per second: host alone %.0f, with Quillon and a no-op script %.0f\n", host->second,
                    quillon->second);
        std::printf("ratio host alone / with Quillon: %.2f (Quillon's share of the run: %.0f%%)\n",
                    host->second / quillon->second, 100.0 * (1.0 - quillon->second / host->second));
        std::printf("with Quillon / host alone: %.2f\n", quillon->second / host->second);
        auto statements = rates_.find("HostWithQuillonNoOpScriptAsStatements");
        if (statements != rates_.end())
            std::printf("with Quillon serving scripts by statements / host alone: %.2f\n",
                        statements->second / host->second);
    }

private:
    std::map<std::string, double> rates_;
    std::map<std::string, double> seconds_;  // per run
    std::map<std::string, double> inTurn_;  // the counters of the runs in turn
};

}  // namespace

int main(int argc, char** argv) {
    fs::create_directories(kFolder);
    if (!fs::exists(kImage)) {
        std::printf("making %s (100,000 files)...\n", kImage.c_str());
        std::string command = std::string("sh '") + MAKE_IMAGE_SCRIPT + "' '" + kImage.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "cannot make the benchmark image\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
