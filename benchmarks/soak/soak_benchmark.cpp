// Soak and cycles through Quillon's exports, with the recording host:
//
// - ItemCallSoak: 10^6 XT_ProcessItem calls of a script that calls twelve
//   xwf functions per item. Counter rss_growth_KiB: resident memory gained
//   from after a warm-up to the end (goal: under 1024).
// - StartStopCycles: 1,000 XT_Init/XT_Done cycles of a script that imports
//   numpy. Every start must be clean (its results, and only the script's own
//   line in the message window); rss_growth_KiB from after the first ten
//   cycles to the end, split into halves, and its share per cycle.
//
// A run that is not clean ends the benchmark with an error.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/quillon_extension.h"
#include "tests/support/recording_host.h"
#include "tests/support/script_folder.h"

namespace {

using testhost::QuillonExtension;

double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Answers for the item functions that the soak script calls, so that each
// returns something to convert.
void AnswerItemCalls() {
    auto& answers = testhost::answers();
    answers.GetItemName = [](std::int32_t) { return u"report 2024.docx"; };
    answers.GetItemSize = [](std::int32_t item) { return std::int64_t{4096} + item; };
    answers.GetItemParent = [](std::int32_t item) { return item / 2; };
    answers.GetComment = [](std::int32_t) { return u"seen before"; };
    answers.GetExtractedMetadata = [](std::int32_t) { return u"Author: someone"; };
    answers.GetItemInformation = [](std::int32_t, std::int32_t, std::int32_t* success) {
        if (success != nullptr) *success = 1;
        return std::int64_t{7};
    };
}

constexpr const char* kSoakScript = R"(import xwf

def XT_Init(version, flags, window, license): pass
def XT_Prepare(volume, evidence, operation, reserved): pass
def XT_ProcessItemEx(item, handle, reserved): pass
def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags): pass
def XT_Finalize(volume, evidence, operation, reserved): pass
def XT_About(window, reserved): pass
def XT_Done(reserved): pass

def XT_ProcessItem(item, reserved):
    name = xwf.GetItemName(item)
    size = xwf.GetItemSize(item)
    parent = xwf.GetItemParent(item)
    comment = xwf.GetComment(item)
    metadata = xwf.GetExtractedMetadata(item)
    path = xwf.GetFilePath(item)
    pure = xwf.GetPureName(item)
    physical = xwf.GetPhysicalSize(item)
    logical = xwf.GetLogicalSize(item)
    length = xwf.GetDataLength(item)
    attributes = xwf.GetFileAttributes(item)
    start = xwf.GetBlockStart(item)
)";

constexpr const char* kNumpyScript = R"(import xwf
import numpy

def XT_Init(version, flags, window, license):
    xwf.OutputMessage("numpy sum %d" % int(numpy.arange(5).sum()), 0)
    pass
def XT_Prepare(volume, evidence, operation, reserved): pass
def XT_ProcessItem(item, reserved): pass
def XT_ProcessItemEx(item, handle, reserved): pass
def XT_ProcessSearchHit(size, item, item_offset, volume_offset, text, term, length, codepage, flags): pass
def XT_Finalize(volume, evidence, operation, reserved): pass
def XT_About(window, reserved): pass
def XT_Done(reserved): pass
)";

// Calls XT_ProcessItem `count` times; false (and the error set) on the
// first call that is not clean. The recording host forgets its records
// every thousand calls, keeping its own memory level.
bool ProcessItems(benchmark::State& state, QuillonExtension& quillon, std::int64_t count) {
    constexpr std::int64_t kBatch = 1000;
    for (std::int64_t done = 0; done < count; done += kBatch) {
        for (std::int64_t i = 0; i < kBatch; ++i) {
            if (quillon.ProcessItem(static_cast<std::int32_t>(done + i), nullptr) != 0) {
                state.SkipWithError("XT_ProcessItem did not return 0");
                return false;
            }
        }
        // Each item call reaches the host through every one of the twelve.
        if (testhost::Calls().size() < 12 * kBatch) {
            state.SkipWithError("the script did not reach the host");
            return false;
        }
        if (!testhost::Messages().empty()) {
            state.SkipWithError(("a message: " + testhost::MessageTexts().front()).c_str());
            return false;
        }
        testhost::Reset();
        AnswerItemCalls();
    }
    return true;
}

void ItemCallSoak(benchmark::State& state) {
    constexpr std::int64_t kWarmUp = 20'000;
    constexpr std::int64_t kCalls = 1'000'000;
    testhost::Reset();
    AnswerItemCalls();
    testhost::ScriptFolder scripts;
    testhost::WriteScriptList({scripts.Write("soak.py", kSoakScript).string()});
    QuillonExtension quillon;
    if (!quillon.Loaded() || quillon.Start() != 1) {
        state.SkipWithError("XT_Init failed");
        return;
    }
    double growth = 0;
    for (auto _ : state) {
        if (!ProcessItems(state, quillon, kWarmUp)) break;
        const double before = ResidentKiB();
        if (!ProcessItems(state, quillon, kCalls)) break;
        growth = ResidentKiB() - before;
    }
    quillon.Done(nullptr);
    testhost::RemoveScriptList();
    state.counters["rss_growth_KiB"] = growth;
    state.counters["item_calls"] = static_cast<double>(kCalls);
    state.counters["item_calls_per_s"] =
        benchmark::Counter(static_cast<double>(kCalls), benchmark::Counter::kIsIterationInvariantRate);
}

// One start and stop; false (and the error set) when it is not clean.
bool CleanCycle(benchmark::State& state, QuillonExtension& quillon) {
    testhost::Reset();
    const std::int32_t started = quillon.Start();
    const std::int32_t stopped = quillon.Done(nullptr);
    const std::vector<std::string> lines = testhost::MessageTexts();
    if (started != 1 || stopped != 0) {
        state.SkipWithError("XT_Init or XT_Done did not return its fixed value");
        return false;
    }
    if (lines.size() != 1 || lines.front().find("numpy sum 10") == std::string::npos) {
        state.SkipWithError(("not a clean start: " + (lines.empty() ? std::string("no line") : lines.front())).c_str());
        return false;
    }
    return true;
}

void StartStopCycles(benchmark::State& state) {
    constexpr int kWarmUp = 10;
    constexpr int kCycles = 1000;
    testhost::ScriptFolder scripts;
    testhost::WriteScriptList({scripts.Write("with_numpy.py", kNumpyScript).string()});
    QuillonExtension quillon;
    if (!quillon.Loaded()) {
        state.SkipWithError("Quillon not loaded");
        return;
    }
    constexpr int kHalfway = (kWarmUp + kCycles) / 2;
    double firstHalf = 0;
    double secondHalf = 0;
    for (auto _ : state) {
        int cycle = 0;
        for (; cycle < kWarmUp && CleanCycle(state, quillon); ++cycle) {}
        const double warm = ResidentKiB();
        for (; cycle < kHalfway && CleanCycle(state, quillon); ++cycle) {}
        const double halfway = ResidentKiB();
        for (; cycle < kCycles && CleanCycle(state, quillon); ++cycle) {}
        if (cycle < kCycles) break;
        firstHalf = halfway - warm;
        secondHalf = ResidentKiB() - halfway;
    }
    testhost::RemoveScriptList();
    testhost::Reset();
    // Growth that levels off shows in a second half smaller than the first.
    state.counters["rss_growth_KiB"] = firstHalf + secondHalf;
    state.counters["rss_growth_first_half_KiB"] = firstHalf;
    state.counters["rss_growth_second_half_KiB"] = secondHalf;
    state.counters["rss_growth_per_cycle_KiB"] = (firstHalf + secondHalf) / (kCycles - kWarmUp);
    state.counters["cycles_per_s"] =
        benchmark::Counter(static_cast<double>(kCycles), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(ItemCallSoak)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(StartStopCycles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
