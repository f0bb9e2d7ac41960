// For benchmarks that time their contenders in turn: the thread's CPU time
// for each stretch, and the reported run whose counters hold the ratios.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

namespace in_turn {

// The calling thread's CPU time, so that other work on a shared machine does
// not count.
inline double ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Whether the run stands for its benchmark: its one iteration run without
// repetitions, or the median of the repetitions.
inline bool StandsForTheBenchmark(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    return (run.run_type == Run::RT_Iteration && run.repetitions <= 1) ||
           (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median");
}

}  // namespace in_turn
