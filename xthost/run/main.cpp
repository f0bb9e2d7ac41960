// xthost: the reference host. Opens the evidence, loads the X-Tension and
// runs it as the forensic host would, with standard output as the message
// window (where the X-Tension's own output appears marked, apart from the
// messages).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "xthost/evidence/evidence.h"
#include "xthost/functions/host.h"
#include "xthost/run/entry_watch.h"
#include "xthost/run/failure_watch.h"
#include "xthost/run/integrity.h"
#include "xthost/run/options.h"
#include "xthost/run/output_capture.h"
#include "xthost/run/results.h"
#include "xthost/run/run.h"
#include "xthost/run/run_folder.h"
#include "xthost/run/termination.h"
#include "xthost/run/xtension.h"
#include "xthost/terminal/file_dialogs.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"

using namespace xthost;

namespace {

enum ExitCode {
    kSuccess = 0,
    kBadUsage = 1,
    kFailedMessages = 1,
    kDamagedEvidence = 1,
    kBadEvidence = 2,
    kXTensionFailed = 3,
    kStopped = 130
};

// Set for the xthost started in a run folder.
constexpr const char* kInRunFolder = "XTHOST_IN_RUN_FOLDER";

// How the run ended, as the results file gives it: the exit code, a word
// for the reason and the line that said why.
ResultsExit runEnd{kSuccess, "done", std::nullopt};

int Fail(int code, const char* why, const std::string& reason) {
    std::fprintf(HostErrorStream(), "xthost: %s\n", reason.c_str());
    runEnd = ResultsExit{code, why, reason};
    return code;
}

ResultsHeader HeaderOf(const Options& options) {
    ResultsHeader header;
    header.evidence = options.images;
    if (!options.about) header.operation = EffectiveOperation(options);
    header.primaryHash = options.primaryHash;
    header.secondaryHash = options.secondaryHash;
    return header;
}

// A results file that holds how the run ended only, written by the xthost
// that arranged a run folder when the one it started could not write its
// own (it could not be started, or a signal ended it).
void WriteEndOnly(const Options& options, const ResultsExit& end) {
    if (options.results.empty()) return;
    ResultsFile results;
    std::string error;
    if (!results.Open(options.results, HeaderOf(options), error) || !results.Finish(end, error)) {
        std::fprintf(HostErrorStream(), "xthost: %s\n", error.c_str());
    }
}

// The first Ctrl-C is the host's Abort: the run stops after the current
// call, as it ends a volume and the run (XT_Finalize, XT_Done); a second one
// ends the process.
void OnInterrupt(int) {
    Host::Instance().RequestStop(StopReason::kExaminer);
    std::signal(SIGINT, SIG_DFL);
}

std::string DefaultXTension() { return (std::filesystem::path(ExecutableFolder()) / "Quillon.so").string(); }

// Runs the arranged copy of xthost in the run folder with the same command
// line (less the arrangement's options) and passes its exit status on.
int RunInRunFolder(const std::vector<std::string>& arguments, const Options& options) {
    bool temporary = options.runFolder.empty();
    std::string folder = options.runFolder;
    // From here on a run folder may exist: a signal removes it as a normal end does.
    WatchTerminationSignals();
    auto finish = [&](int code) {
        if (temporary && !folder.empty()) RemoveRunFolder(folder);
        if (TerminationSignal() != 0) EndBySignal(TerminationSignal());
        return code;
    };
    if (temporary) {
        std::string pattern = (std::filesystem::temp_directory_path() / "xthost-run-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            Fail(kBadUsage, "run-folder", "cannot create a temporary run folder");
            WriteEndOnly(options, runEnd);
            return finish(kBadUsage);
        }
        folder = pattern;
    }
    std::string error;
    std::string executable = ArrangeRunFolder(folder, options.scripts, error);
    if (executable.empty()) {
        Fail(kBadUsage, "run-folder", error);
        WriteEndOnly(options, runEnd);
        return finish(kBadUsage);
    }
    if (TerminationSignal() != 0) return finish(kBadUsage);
    std::vector<std::string> childArguments{executable};
    const std::vector<std::size_t>& arrangement = options.arrangementArguments;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (std::find(arrangement.begin(), arrangement.end(), i) == arrangement.end()) {
            childArguments.push_back(arguments[i]);
        }
    }
    if (options.xtension.empty()) {
        childArguments.push_back("--xtension");
        childArguments.push_back(DefaultXTension());
    }
    std::vector<char*> argv;
    for (std::string& argument : childArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setenv(kInRunFolder, "1", 1);
        execv(executable.c_str(), argv.data());
        std::perror("xthost: cannot start the run folder's xthost");
        _exit(kBadUsage);
    }
    PassSignalsTo(child);
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    PassSignalsTo(0);
    if (child < 0) {
        Fail(kBadUsage, "run-folder", "cannot start the run folder's xthost");
        WriteEndOnly(options, runEnd);
        return finish(kBadUsage);
    }
    // Ended by SIGINT, SIGTERM or SIGHUP: so does this process, once the
    // folder is gone; other signals (a crash) give their number.
    if (WIFSIGNALED(status) && TerminationSignal() == 0) {
        if (IsTerminationSignal(WTERMSIG(status))) {
            finish(0);
            EndBySignal(WTERMSIG(status));
        }
        return finish(128 + WTERMSIG(status));
    }
    return finish(WEXITSTATUS(status));
}

int RunAbout(XTension& xtension) {
    Host& host = Host::Instance();
    EnterEntryPoint("XT_Init");
    std::int32_t init = xtension.Init(kHostVersion, init_flag::kForensics | init_flag::kAboutOnly, nullptr, nullptr);
    LeaveEntryPoint();
    host.CallEnded();
    if (init < 0) {
        return Fail(kXTensionFailed, "xtension-failed",
                    "the X-Tension declined to start (XT_Init returned a negative value)");
    }
    if (xtension.About != nullptr) {
        EnterEntryPoint("XT_About");
        xtension.About(nullptr, nullptr);
        LeaveEntryPoint();
        host.CallEnded();
    } else {
        std::fprintf(HostErrorStream(), "xthost: the X-Tension has no XT_About\n");
    }
    if (xtension.Done != nullptr) {
        EnterEntryPoint("XT_Done");
        xtension.Done(nullptr);
        LeaveEntryPoint();
    }
    host.CallEnded();
    host.Messages().EndLine();
    return kSuccess;
}

int RunOverEvidence(XTension& xtension, const Options& options, OutputCapture& capture, const FailureWatch& watch,
                    ResultsFile& results) {
    std::string error;
    std::unique_ptr<Evidence> evidence = Evidence::Open(options.images, error, options.allowIncomplete);
    if (!evidence) return Fail(kBadEvidence, "bad-evidence", error);
    // Damage that did not stop the opening is never silent.
    for (const std::string& line : evidence->Damage())
        std::fprintf(HostErrorStream(), "xthost: warning: %s: %s\n", options.images.front().c_str(), line.c_str());
    Host& host = Host::Instance();
    host.Attach(evidence.get());
    host.primaryHash = options.primaryHash;
    host.secondaryHash = options.secondaryHash;
    for (const std::string& input : options.inputs) host.inputs.push_back(ToUtf16(input));
    host.caseTitle = ToUtf16(options.caseTitle);
    host.examiner = ToUtf16(options.examiner);
    // Runs take place in the run folder, beside the arranged copy of xthost.
    host.caseFolder = ToUtf16(ExecutableFolder());
    for (const auto& volume : evidence->Volumes()) volume->block = options.block;
    bool verifyFailed = false;
    if (options.verify) {
        std::string line;
        Verdict verdict =
            VerifyMedia(*evidence, host.Progress(), line, [&host] { return host.Stopping() != StopReason::kNone; });
        std::fprintf(HostErrorStream(), "xthost: %s\n", line.c_str());
        verifyFailed = verdict == Verdict::kMismatch || verdict == Verdict::kUnreadable;
        if (verdict == Verdict::kStopped) {
            host.Attach(nullptr);
            return Fail(kStopped, "stopped", "stopped by Ctrl-C before the run; the X-Tension was not called");
        }
    }

    RunSettings settings;
    settings.operation = EffectiveOperation(options);
    settings.itemCall = options.itemCall;
    settings.searchTerms = options.searchTerms;
    settings.ignoreCase = options.ignoreCase;
    RunOutcome outcome = RunXTension(xtension, *evidence, settings);
    capture.Stop();
    host.Messages().EndLine();
    host.Attach(nullptr);
    outcome.failedStatements = watch.FailedStatements();
    if (!outcome.started) {
        return Fail(kXTensionFailed, "xtension-failed",
                    "the X-Tension declined to run (XT_Init returned a negative value)");
    }
    std::vector<ByteRange> damaged = evidence->DamagedRanges();
    for (const std::string& line : DamageLines(evidence->FileName(), damaged)) {
        std::fprintf(HostErrorStream(), "xthost: %s\n", line.c_str());
    }
    if (options.summary) host.Messages().WriteLines(Summary(*evidence, outcome));
    results.Run(*evidence, outcome);
    if (outcome.stopped == StopReason::kExaminer) {
        runEnd = ResultsExit{kStopped, "stopped", std::nullopt};
        return kStopped;
    }
    if (outcome.stopped == StopReason::kFailureLimit) {
        return Fail(kFailedMessages, "failure-limit",
                    "the run was stopped after " + GroupedNumber(static_cast<std::int64_t>(options.maxFailures)) +
                        " failed statement(s) (--max-failures)");
    }
    if (verifyFailed) {
        return Fail(kDamagedEvidence, "not-verified",
                    "the media did not verify against the hashes stored with it (--verify)");
    }
    if (options.failOnDamage && (!damaged.empty() || !evidence->Damage().empty())) {
        std::string what;
        if (!damaged.empty()) what = std::to_string(damaged.size()) + " damaged range(s) of the evidence were read";
        if (!evidence->Damage().empty()) {
            if (!what.empty()) what += " and ";
            what += "the evidence is damaged (" + std::to_string(evidence->Damage().size()) + " warning(s))";
        }
        return Fail(kDamagedEvidence, "damaged-evidence", what + " (--fail-on-damage)");
    }
    if (outcome.aborted) runEnd.reason = "xtension-aborted";
    return kSuccess;
}

// The run itself: the X-Tension loaded and called, in this process.
int RunHere(const Options& options, ResultsFile& results) {
    auto finishResults = [&results](int code) {
        std::string failure;
        if (results.Finish(runEnd, failure)) return code;
        std::fprintf(HostErrorStream(), "xthost: %s\n", failure.c_str());
        return code == kSuccess ? kBadUsage : code;
    };
    XTension xtension(options.xtension.empty() ? DefaultXTension() : options.xtension);
    if (!xtension.Loaded()) return finishResults(Fail(kXTensionFailed, "xtension-failed", xtension.Error()));
    AnswerFileDialogs(options.selection, options.selectGiven);
    std::signal(SIGINT, OnInterrupt);
    // Python's standard streams write through, so that what a script writes
    // reaches the capture before the message that follows it.
    setenv("PYTHONUNBUFFERED", "1", 0);

    MessageWindow& messages = Host::Instance().Messages();
    Host::Instance().Progress();
    FailureWatch watch(options.failOnError, options.failOn, options.maxFailures,
                       [] { Host::Instance().RequestStop(StopReason::kFailureLimit); });
    messages.lineEnded = [&watch, &results](const std::string& line) {
        watch.Check(line);
        results.Message(line);
    };
    messages.lineStarted = [&watch](const std::string& start) { watch.Started(start); };
    messages.markedLineWritten = [&results](std::string_view marker, std::string_view line) {
        results.Output(marker, line);
    };
    int code = kSuccess;
    {
        OutputCapture capture(messages);
        Host::Instance().callEnded = [&capture] { capture.Settle(); };
        code = options.about ? RunAbout(xtension) : RunOverEvidence(xtension, options, capture, watch, results);
        Host::Instance().callEnded = nullptr;
    }
    messages.EndLine();
    messages.lineEnded = nullptr;
    messages.markedLineWritten = nullptr;
    if (code == kSuccess && watch.Failures() > 0) {
        code = Fail(kFailedMessages, "failed-messages",
                    std::to_string(watch.Failures()) + " message line(s) failed the run (--fail-on-error, --fail-on)");
    }
    results.SetFailures(watch);
    return finishResults(code);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!ParseOptions(arguments, options, error)) {
        std::fprintf(stderr, "xthost: %s\n%s", error.c_str(), kUsage);
        return kBadUsage;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return kSuccess;
    }
    if (options.version) {
        std::puts("xthost 1.0 (plays X-Ways Forensics 21.4 toward X-Tensions)");
        return kSuccess;
    }
    // The run folder's xthost never arranges another one (which would start
    // itself without end); the X-Tension's own processes do not see the mark.
    bool inRunFolder = std::getenv(kInRunFolder) != nullptr;
    unsetenv(kInRunFolder);
    if (!options.scripts.empty() || !options.runFolder.empty()) {
        if (inRunFolder) {
            return Fail(kBadUsage, "bad-command-line", "the run folder's xthost was given --script or --run-folder");
        }
        return RunInRunFolder(arguments, options);
    }

    // Made before anything runs, so that a folder it cannot be written to
    // is known at once; written however the run ends.
    ResultsFile results;
    if (!options.results.empty() && !results.Open(options.results, HeaderOf(options), error)) {
        return Fail(kBadUsage, "bad-command-line", error);
    }
    // The run in a child process, which the X-Tension may end itself.
    int supervised = SuperviseRun([&](const RunEndedElsewhere& ended) {
        // The run could not complete its results file: its part goes, and
        // one that gives how it ended takes its place.
        results.Discard();
        WriteEndOnly(options, ResultsExit{ended.code, ended.bySignal ? "signal" : "xtension-ended-process",
                                          ended.line});
    });
    if (supervised >= 0) {
        // The run's process wrote the file (or the function above did).
        results.Abandon();
        return supervised;
    }
    int code = RunHere(options, results);
    std::fflush(nullptr);
    RunEnded(code);
    return code;
}
