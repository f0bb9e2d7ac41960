// The reference host's search and file types at examiners' scale, each as a
// ratio against a reference measured in the same run, in CPU time:
//   - the search over the same 160 MiB with 1, 8, 100 and 1,000 terms, and
//     with 8 terms against `grep -F -c` given the same terms over the same
//     bytes (the search also looks for each term's UTF-16LE form);
//   - whole xthost runs of a physical search with 1, 8, 100 and 1,000 terms
//     over a volume that holds those 160 MiB as one file, and grep with the
//     8 terms over the same image;
//   - whole xthost runs over 20,000 small files with a native X-Tension
//     that asks for every item's type against the same runs without it.
// The ratios that stand are the medians of runs in turn (InTurn...).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/support/in_turn.h"
#include "xthost/run/search.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFolder = SEARCH_TYPES_BENCHMARK_FOLDER;
const fs::path kSearchData = kFolder / "search-data.bin";
const fs::path kTypedImage = kFolder / "typed-files.img";
const fs::path kSearchImage = kFolder / "search-volume.img";
constexpr std::size_t kSearchBytes = 160 << 20;
constexpr int kTurns = 7;

// Text of lower-case words, as most of a disk's searched bytes are.
const std::string& SearchData() {
    static const std::string data = [] {
        std::mt19937 random(64);
        std::string text;
        text.reserve(kSearchBytes);
        while (text.size() < kSearchBytes) {
            std::size_t length = 2 + random() % 9;
            for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
            text += random() % 12 == 0 ? '\n' : ' ';
        }
        text.resize(kSearchBytes);
        return text;
    }();
    return data;
}

// The first `count` of one list of terms: each set holds the smaller ones.
std::vector<std::string> Terms(std::size_t count) {
    std::mt19937 random(1000);
    std::vector<std::string> terms;
    for (std::size_t t = 0; t < 1000; ++t) {
        std::string term;
        std::size_t length = 5 + random() % 8;
        for (std::size_t i = 0; i < length; ++i) term += static_cast<char>('a' + random() % 26);
        terms.push_back(term);
    }
    terms.resize(count);
    return terms;
}

double ChildCpuSeconds(const rusage& usage) {
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of the search over the data, the searcher made beforehand
// (xthost makes it once per volume).
double SearchSeconds(const std::vector<std::string>& terms, long long& hits) {
    xthost::Searcher searcher(terms, false);
    const std::string& data = SearchData();
    hits = 0;
    double start = in_turn::ThreadCpuNanoseconds();
    searcher.Scan(
        [&](std::int64_t offset, std::uint8_t* buffer, std::uint32_t size) -> std::int64_t {
            std::size_t count = std::min<std::size_t>(size, data.size() - static_cast<std::size_t>(offset));
            std::memcpy(buffer, data.data() + offset, count);
            return static_cast<std::int64_t>(count);
        },
        [&](const xthost::SearchHit&) {
            ++hits;
            return true;
        });
    return (in_turn::ThreadCpuNanoseconds() - start) / 1e9;
}

// Runs a program with the environment given added; its CPU seconds, or -1
// when it failed (grep's 1, nothing found, is no failure).
double RunSeconds(std::vector<std::string> line, const std::vector<std::string>& environment, const fs::path& output) {
    std::vector<char*> argv;
    for (std::string& argument : line) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        if (std::freopen(output.c_str(), "w", stdout) == nullptr) _exit(126);
        execvp(line[0].c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return ChildCpuSeconds(usage);
}

double GrepSeconds(const std::vector<std::string>& terms, const fs::path& file = kSearchData) {
    std::vector<std::string> line = {"grep", "-F", "-c", "-a"};
    for (const std::string& term : terms) {
        line.push_back("-e");
        line.push_back(term);
    }
    line.push_back(file.string());
    return RunSeconds(line, {"LC_ALL=C"}, kFolder / "grep-output.txt");
}

double HostSeconds(bool askTypes) {
    std::vector<std::string> environment;
    if (askTypes) environment.push_back("XTHOST_ASK_TYPES=1");
    return RunSeconds({XTHOST_PATH, "-x", TYPE_ASKING_XTENSION_PATH, kTypedImage.string()}, environment,
                      kFolder / "host-output.txt");
}

double HostSearchSeconds(const std::vector<std::string>& terms) {
    std::vector<std::string> line = {XTHOST_PATH, "-x", TYPE_ASKING_XTENSION_PATH, "--op", "physical-search"};
    for (const std::string& term : terms) {
        line.push_back("--search");
        line.push_back(term);
    }
    line.push_back(kSearchImage.string());
    return RunSeconds(line, {}, kFolder / "host-output.txt");
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Search(benchmark::State& state) {
    const std::vector<std::string> terms = Terms(static_cast<std::size_t>(state.range(0)));
    long long hits = 0;
    for (auto _ : state) state.SetIterationTime(SearchSeconds(terms, hits));
    state.counters["hits"] = static_cast<double>(hits);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSearchBytes));
}

void GrepFixedStrings(benchmark::State& state) {
    const std::vector<std::string> terms = Terms(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        double seconds = GrepSeconds(terms);
        if (seconds < 0) {
            state.SkipWithError("grep failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSearchBytes));
}

void HostRun(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = HostSeconds(state.range(0) != 0);
        if (seconds < 0) {
            state.SkipWithError("xthost failed; see host-output.txt in the benchmark folder");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The search's ratios, from turns in which every contender runs once.
void InTurnSearch(benchmark::State& state) {
    std::map<std::string, std::vector<double>> ratios;
    const auto one = Terms(1);
    const auto eight = Terms(8);
    const auto hundred = Terms(100);
    const auto thousand = Terms(1000);
    long long hits = 0;
    for (auto _ : state) {
        double s1 = SearchSeconds(one, hits);
        double s8 = SearchSeconds(eight, hits);
        double s100 = SearchSeconds(hundred, hits);
        double s1000 = SearchSeconds(thousand, hits);
        double grep8 = GrepSeconds(eight);
        if (grep8 <= 0) {
            state.SkipWithError("grep failed");
            return;
        }
        ratios["terms_8_over_1"].push_back(s8 / s1);
        ratios["terms_100_over_1"].push_back(s100 / s1);
        ratios["terms_1000_over_1"].push_back(s1000 / s1);
        ratios["terms_8_over_grep_8"].push_back(s8 / grep8);
    }
    for (auto& [name, values] : ratios) state.counters[name] = Median(values);
}

// The same over whole runs of the host's physical search and of grep over
// the same image.
void InTurnHostSearch(benchmark::State& state) {
    std::map<std::string, std::vector<double>> ratios;
    const auto one = Terms(1);
    const auto eight = Terms(8);
    const auto hundred = Terms(100);
    const auto thousand = Terms(1000);
    for (auto _ : state) {
        double s1 = HostSearchSeconds(one);
        double s8 = HostSearchSeconds(eight);
        double s100 = HostSearchSeconds(hundred);
        double s1000 = HostSearchSeconds(thousand);
        double grep8 = GrepSeconds(eight, kSearchImage);
        if (s1 <= 0 || s8 <= 0 || s100 <= 0 || s1000 <= 0 || grep8 <= 0) {
            state.SkipWithError("xthost or grep failed; see their output in the benchmark folder");
            return;
        }
        ratios["terms_8_over_1"].push_back(s8 / s1);
        ratios["terms_100_over_1"].push_back(s100 / s1);
        ratios["terms_1000_over_1"].push_back(s1000 / s1);
        ratios["terms_8_over_grep_8"].push_back(s8 / grep8);
    }
    for (auto& [name, values] : ratios) state.counters[name] = Median(values);
}

// The file types' ratio, from turns of one run with and one without.
void InTurnItemTypes(benchmark::State& state) {
    std::vector<double> ratios;
    for (auto _ : state) {
        double without = HostSeconds(false);
        double with = HostSeconds(true);
        if (without <= 0 || with <= 0) {
            state.SkipWithError("xthost failed; see host-output.txt in the benchmark folder");
            return;
        }
        ratios.push_back(with / without);
    }
    state.counters["with_types_over_without"] = Median(ratios);
}

}  // namespace

BENCHMARK(Search)->Arg(1)->Arg(8)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GrepFixedStrings)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HostRun)->ArgName("ask_types")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InTurnSearch)->Unit(benchmark::kMillisecond)->Iterations(kTurns);
BENCHMARK(InTurnHostSearch)->Unit(benchmark::kMillisecond)->Iterations(kTurns);
BENCHMARK(InTurnItemTypes)->Unit(benchmark::kMillisecond)->Iterations(kTurns);

int main(int argc, char** argv) {
    fs::create_directories(kFolder);
    if (!fs::exists(kSearchData) || fs::file_size(kSearchData) != kSearchBytes) {
        std::ofstream(kSearchData, std::ios::binary).write(SearchData().data(), static_cast<std::streamsize>(kSearchBytes));
    }
    if (!fs::exists(kSearchImage)) {
        std::string command = "rm -f '" + kSearchImage.string() + "' && truncate -s 180M '" + kSearchImage.string() +
                              "' && PATH=\"$PATH:/usr/sbin:/sbin\" mkfs.fat -F 32 -n SEARCH -i 53454152 --invariant '" +
                              kSearchImage.string() + "' >/dev/null && MTOOLS_SKIP_CHECK=1 mcopy -i '" +
                              kSearchImage.string() + "' '" + kSearchData.string() + "' ::DATA.BIN";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "could not make the search volume\n");
            return 1;
        }
    }
    if (!fs::exists(kTypedImage)) {
        std::printf("making %s (20,000 files)...\n", kTypedImage.c_str());
        std::string command = std::string("sh '") + MAKE_IMAGE_SCRIPT + "' '" + kTypedImage.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "could not make the image\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
