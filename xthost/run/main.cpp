// xthost: the reference host. Opens the evidence, loads the X-Tension and
// runs it as the forensic host would, with standard output as the message
// window (where the X-Tension's own output appears marked, apart from the
// messages).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "xthost/evidence/evidence.h"
#include "xthost/evidence/file_time.h"
#include "xthost/functions/handle_not_open.h"
#include "xthost/functions/host.h"
#include "xthost/run/config_notes.h"
#include "xthost/run/debug_aids.h"
#include "xthost/run/entry_watch.h"
#include "xthost/run/exit_reason.h"
#include "xthost/run/failure_watch.h"
#include "xthost/run/integrity.h"
#include "xthost/run/loaded_python.h"
#include "xthost/run/options.h"
#include "xthost/run/output_capture.h"
#include "xthost/run/package_note.h"
#include "xthost/run/created_items_folder.h"
#include "xthost/run/results.h"
#include "xthost/run/run.h"
#include "xthost/run/run_folder.h"
#include "xthost/run/run_folder_child.h"
#include "xthost/run/script_check.h"
#include "xthost/run/script_hashes.h"
#include "xthost/run/xtension.h"
#include "xthost/terminal/file_dialogs.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"
#include "quillon_version.h"

using namespace xthost;

namespace {

// How the run ended, for the results file.
RunExit runExit;

// Says why the run ends (when there is a line to say) and keeps it for the
// results file.
int End(const RunExit& exit) {
    if (exit.text) std::fprintf(HostErrorStream(), "xthost: %s\n", exit.text->c_str());
    runExit = exit;
    return exit.code;
}

int Fail(ExitReason reason, const std::string& why) { return End(ExitFor(reason, why)); }

// The first Ctrl-C is the host's Abort: the run stops after the current
// call, as it ends a volume and the run (XT_Finalize, XT_Done); a second one
// ends the process.
void OnInterrupt(int) {
    Host::Instance().RequestStop(StopReason::kExaminer);
    std::signal(SIGINT, SIG_DFL);
}

// XT_Init with the about flag, XT_About, XT_Done. Nothing when the
// X-Tension declined to start (said), else what judges the run.
std::optional<RunFacts> RunAbout(XTension& xtension, const RunSettings& settings) {
    Host& host = Host::Instance();
    if (settings.beforeInit) settings.beforeInit();
    EnterEntryPoint("XT_Init");
    std::int32_t init = xtension.Init(kHostVersion, init_flag::kForensics | init_flag::kAboutOnly, nullptr, nullptr);
    LeaveEntryPoint();
    host.CallEnded();
    if (settings.afterInit) settings.afterInit();
    if (init < 0) {
        Fail(ExitReason::kXTensionFailed, "the X-Tension declined to start (XT_Init returned a negative value)");
        return std::nullopt;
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
    return RunFacts{};
}

// What the host functions answer from the command line, for the evidence.
void PrepareHost(Host& host, Evidence& evidence, const Options& options) {
    host.Attach(&evidence);
    host.primaryHash = options.primaryHash;
    host.secondaryHash = options.secondaryHash;
    for (const std::string& input : options.inputs) host.inputs.push_back(ToUtf16(input));
    host.caseTitle = ToUtf16(options.caseTitle);
    host.examiner = ToUtf16(options.examiner);
    // Runs take place in the run folder, beside the arranged copy of xthost.
    host.caseFolder = ToUtf16(ExecutableFolder());
    // The case is made for the run: it was created when the run started.
    host.caseCreated = ToFileTime(std::time(nullptr), 0);
    for (const auto& volume : evidence.Volumes()) volume->block = options.block;
}

// The run over the evidence. Nothing when it ended before the X-Tension's
// run went to its end (said), else what judges the run.
std::optional<RunFacts> RunOverEvidence(XTension& xtension, RunSettings settings, const Options& options,
                                        OutputCapture* capture, const FailureWatch& watch, ResultsFile& results) {
    std::string error;
    std::unique_ptr<Evidence> evidence = Evidence::Open(options.images, error, options.allowIncomplete);
    if (!evidence) {
        Fail(ExitReason::kBadEvidence, error);
        return std::nullopt;
    }
    Provenance& provenance = results.RunProvenance();
    provenance.evidenceFiles = evidence->Files();
    if (const EwfImage* ewf = evidence->Ewf()) {
        StoredHashes stored = ewf->Stored();
        provenance.evidenceHashes = EvidenceHashes{stored.md5, stored.sha1};
    }
    // Damage that did not stop the opening is never silent.
    for (const std::string& line : evidence->Damage())
        std::fprintf(HostErrorStream(), "xthost: warning: %s: %s\n", options.images.front().c_str(), line.c_str());
    Host& host = Host::Instance();
    PrepareHost(host, *evidence, options);
    RunFacts facts;
    if (options.verify) {
        std::string line;
        Verdict verdict =
            VerifyMedia(*evidence, host.Progress(), line, [&host] { return host.Stopping() != StopReason::kNone; });
        std::fprintf(HostErrorStream(), "xthost: %s\n", line.c_str());
        facts.notVerified = verdict == Verdict::kMismatch || verdict == Verdict::kUnreadable;
        if (provenance.evidenceHashes) {
            provenance.evidenceHashes->verified = verdict == Verdict::kMatch || verdict == Verdict::kMismatch;
            provenance.evidenceHashes->matches = verdict == Verdict::kMatch;
        }
        if (verdict == Verdict::kStopped) {
            host.Attach(nullptr);
            Fail(ExitReason::kStopped, "stopped by Ctrl-C before the run; the X-Tension was not called");
            return std::nullopt;
        }
    }

    settings.operation = EffectiveOperation(options);
    settings.itemCall = options.itemCall;
    settings.searchTerms = options.searchTerms;
    settings.ignoreCase = options.ignoreCase;
    settings.createdNeedSave = options.createdNeedSave;
    RunOutcome outcome = RunXTension(xtension, *evidence, settings);
    if (capture != nullptr) capture->Stop();
    host.Messages().EndLine();
    host.Attach(nullptr);
    outcome.failedStatements = watch.FailedStatements();
    outcome.failedStatementsUngrouped = watch.UngroupedLines();
    if (!outcome.started) {
        Fail(ExitReason::kXTensionFailed, "the X-Tension declined to run (XT_Init returned a negative value)");
        return std::nullopt;
    }
    std::vector<ByteRange> damaged = evidence->DamagedRanges();
    for (const std::string& line : DamageLines(evidence->FileName(), damaged)) {
        std::fprintf(HostErrorStream(), "xthost: %s\n", line.c_str());
    }
    if (!options.createdItems.empty() && !WriteCreatedItems(options.createdItems, *evidence, outcome, error)) {
        std::fprintf(HostErrorStream(), "xthost: %s\n", error.c_str());
        facts.createdItemsUnwritten = true;
    }
    if (options.summary) host.Messages().WriteLines(Summary(*evidence, outcome));
    results.Run(*evidence, outcome);
    facts.stopped = outcome.stopped;
    facts.maxFailures = options.maxFailures;
    facts.failOnDamage = options.failOnDamage;
    facts.damagedRanges = damaged.size();
    facts.damageWarnings = evidence->Damage().size();
    facts.xtensionAborted = outcome.aborted;
    return facts;
}

// The run itself: the X-Tension loaded and called, in this process (the
// run folder's xthost, or the one started without a run folder).
int RunHere(const Options& options, ResultsFile& results, RunFolderMark runFolder) {
    const bool inRunFolder = runFolder != RunFolderMark::kNone;
    auto finishResults = [&results](int code) {
        std::string failure;
        if (results.Finish(runExit, failure)) return code;
        std::fprintf(HostErrorStream(), "xthost: %s\n", failure.c_str());
        return code == exit_code::kSuccess ? exit_code::kFailed : code;
    };
    XTension xtension(options.xtension.empty() ? DefaultXTension() : options.xtension);
    if (!xtension.Loaded()) return finishResults(Fail(ExitReason::kXTensionFailed, xtension.Error()));
    AnswerFileDialogs(options.selection, options.selectGiven);
    std::signal(SIGINT, OnInterrupt);
    // Python's standard streams write through, so that what a script writes
    // reaches the capture before the message that follows it.
    setenv("PYTHONUNBUFFERED", "1", 0);

    MessageWindow& messages = Host::Instance().Messages();
    // A run that gives the terminal to the script draws no bar over it.
    const bool terminalRun = TerminalRun(options);
    if (terminalRun) Host::Instance().SetWindows(nullptr, std::make_unique<ProgressWindow>(false));
    Host::Instance().Progress();
    FailureWatch watch(options.failOnError, options.failOn, options.maxFailures,
                       [] { Host::Instance().RequestStop(StopReason::kFailureLimit); });
    messages.lineEnded = [&watch, &results](const std::string& line) {
        watch.Check(line);
        results.Message(line);
    };
    messages.markedLineWritten = [&results](std::string_view marker, std::string_view line) {
        results.Output(marker, line);
    };
    // What the run is traced to, for the results file: the X-Tension as it
    // says it is, and, around XT_Init (which starts Quillon's Python and
    // imports every script listed in the Python.cfg of the host's folder),
    // the scripts and the Python.
    Provenance& provenance = results.RunProvenance();
    ScriptHashes scripts;
    RunSettings settings;
    // Quillon's scripts are read before XT_Init imports them.
    const std::string config = (std::filesystem::path(ExecutableFolder()) / "Python.cfg").string();
    const std::optional<std::string> configBefore = ConfigState(config);
    if (QuillonVersionOf(reinterpret_cast<const void*>(xtension.Init))) {
        const std::vector<std::string> listed = ListedScripts(config);
        if (listed.empty() && !options.about) SayNoScripts(config, configBefore.has_value(), inRunFolder);
        if (!listed.empty() && !inRunFolder) SayScriptsBesideXthost(config);
        std::vector<std::string> warnings = CheckScripts(listed, CalledEntryPoints(options));
        for (const std::string& warning : warnings)
            std::fprintf(HostErrorStream(), "xthost: warning: %s\n", warning.c_str());
        results.SetScriptWarnings(std::move(warnings));
    }
    if (results.IsOpen()) {
        provenance.quillonVersion = QuillonVersionOf(reinterpret_cast<const void*>(xtension.Init));
        settings.beforeInit = [&] {
            if (!provenance.quillonVersion) return;
            scripts.Before((std::filesystem::path(ExecutableFolder()) / "Python.cfg").string());
        };
        settings.afterInit = [&] {
            provenance.scripts = scripts.After();
            provenance.pythonVersion = LoadedPythonVersion();
        };
    }
    // A bad handle is said at the script's line that used it.
    SetScriptCallSite(PythonCallSite);
    DebugAids aids(options, ListedScripts((std::filesystem::path(ExecutableFolder()) / "Python.cfg").string()),
                   !terminalRun);
    if (aids.Missing()) {
        return finishResults(Fail(ExitReason::kBadCommandLine,
                                  "--pdb, --debugpy and --console need an X-Tension that runs Python (Quillon)"));
    }
    settings.afterInit = [&aids, afterInit = settings.afterInit] {
        if (afterInit) afterInit();
        aids.AfterInit();
    };
    if (options.console) settings.console = [&aids](void* volume, void* evidence) { aids.Console(volume, evidence); };
    messages.lineStarted = [&watch, &aids, &messages, terminalRun](const std::string& start) {
        watch.Started(start);
        // A copy: `start` is the open line, which ending it empties.
        std::string line = start;
        // What the X-Tension writes next goes straight to the terminal: the
        // message line is ended first, not kept open for a continuation.
        if (terminalRun) messages.EndLine();
        aids.LineStarted(line);
    };
    std::optional<RunFacts> facts;
    {
        std::optional<OutputCapture> capture;
        if (!terminalRun) capture.emplace(messages);
        OutputCapture* captured = capture ? &*capture : nullptr;
        Host::Instance().callEnded = [captured] {
            if (captured != nullptr) captured->Settle();
        };
        facts = options.about ? RunAbout(xtension, settings)
                              : RunOverEvidence(xtension, settings, options, captured, watch, results);
        Host::Instance().callEnded = nullptr;
    }
    messages.EndLine();
    messages.lineEnded = nullptr;
    messages.lineStarted = nullptr;
    messages.markedLineWritten = nullptr;
    if (options.about && ConfigState(config) != configBefore) SayAboutWrote(config, runFolder);
    int code = runExit.code;
    if (facts) {
        facts->linesFailingRun = watch.Failures();
        code = End(ChooseRunExit(*facts));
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
        return exit_code::kFailed;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return exit_code::kSuccess;
    }
    if (options.version) {
        std::puts("xthost " QUILLON_VERSION " (plays X-Ways Forensics 21.4 toward X-Tensions)");
        return exit_code::kSuccess;
    }
    if (options.check) {
        std::vector<std::string> warnings = CheckScripts(options.scripts, CalledEntryPoints(options));
        for (const std::string& warning : warnings) std::fprintf(stderr, "xthost: warning: %s\n", warning.c_str());
        return warnings.empty() ? exit_code::kSuccess : exit_code::kFailed;
    }
    // The run folder's xthost never arranges another one (which would start
    // itself without end).
    const RunFolderMark runFolder = TakeRunFolderMark();
    const bool inRunFolder = runFolder != RunFolderMark::kNone;
    if (!options.scripts.empty() || !options.runFolder.empty()) {
        if (inRunFolder) {
            return Fail(ExitReason::kBadCommandLine, "the run folder's xthost was given --script or --run-folder");
        }
        return RunInRunFolder(arguments, options);
    }

    // Made before anything runs, so that a folder it cannot be written to
    // is known at once; written however the run ends.
    ResultsFile results;
    if (!options.results.empty() && !results.Open(options.results, ResultsHeaderOf(options), error)) {
        return Fail(ExitReason::kBadCommandLine, error);
    }
    // So is the folder for created items' data: nothing is run that could
    // not hand on what it creates.
    if (!options.createdItems.empty() && !PrepareCreatedItemsFolder(options.createdItems, error)) {
        const int code = Fail(ExitReason::kBadCommandLine, error);
        std::string failure;
        results.Finish(runExit, failure);
        return code;
    }
    // The run in a child process, which the X-Tension may end itself.
    int supervised = SuperviseRun([&](const RunExit& ended) {
        // The run could not complete its results file: its part goes, and
        // one that gives how it ended takes its place.
        results.Discard();
        WriteExitOnly(options, ended);
    });
    if (supervised >= 0) {
        // The run's process wrote the file (or the function above did).
        results.Abandon();
        return supervised;
    }
    int code = RunHere(options, results, runFolder);
    std::fflush(nullptr);
    RunEnded(code);
    return code;
}
