#include "xthost/run/run_folder_child.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "xthost/run/exit_reason.h"
#include "xthost/run/results.h"
#include "xthost/run/run_folder.h"
#include "xthost/run/termination.h"
#include "xthost/terminal/screen.h"

namespace xthost {
namespace {

// Set for the xthost started in a run folder.
constexpr const char* kInRunFolder = "XTHOST_IN_RUN_FOLDER";
constexpr const char* kKeptFolder = "1";
constexpr const char* kTemporaryFolder = "temporary";

// The run folder could not be arranged or its xthost started.
int CannotRun(const Options& options, const std::string& why) {
    std::fprintf(HostErrorStream(), "xthost: %s\n", why.c_str());
    RunExit exit = ExitFor(ExitReason::kRunFolder, why);
    WriteExitOnly(options, exit);
    return exit.code;
}

// The command line of the run folder's xthost: the same, less the
// arrangement's options, and the default X-Tension named (it is not beside
// the run folder's copy).
std::vector<std::string> ChildArguments(const std::string& executable, const std::vector<std::string>& arguments,
                                        const Options& options) {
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
    return childArguments;
}

// A process of its own that removes a temporary run folder when this one
// is killed (SIGKILL leaves it no handler): it waits on a pipe whose write
// end only this process holds, and removes the folder at its end unless
// this process said first that it removes the folder itself. Returns the
// pipe's write end, -1 when there is no such process.
int StartFolderRemover(const std::string& folder, pid_t& remover) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    remover = fork();
    if (remover == 0) {
        close(ends[1]);
        char said = 0;
        ssize_t got;
        while ((got = read(ends[0], &said, 1)) < 0 && errno == EINTR) {
        }
        if (got == 0) RemoveRunFolder(folder);
        _exit(0);
    }
    close(ends[0]);
    if (remover < 0) {
        close(ends[1]);
        return -1;
    }
    return ends[1];
}

// This process removes the folder: the remover ends without it.
void StopFolderRemover(int pipe, pid_t remover) {
    if (pipe < 0) return;
    const char said = 1;
    while (write(pipe, &said, 1) < 0 && errno == EINTR) {
    }
    close(pipe);
    while (waitpid(remover, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

int RunInRunFolder(const std::vector<std::string>& arguments, const Options& options) {
    bool temporary = options.runFolder.empty();
    std::string folder = options.runFolder;
    // From here on a run folder may exist: a signal removes it as a normal end does.
    WatchTerminationSignals();
    int removerPipe = -1;
    pid_t remover = -1;
    auto finish = [&](int code) {
        StopFolderRemover(removerPipe, remover);
        removerPipe = -1;
        if (temporary && !folder.empty()) RemoveRunFolder(folder);
        if (TerminationSignal() != 0) EndBySignal(TerminationSignal());
        return code;
    };
    if (temporary) {
        std::string pattern = (std::filesystem::temp_directory_path() / "xthost-run-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return finish(CannotRun(options, "cannot create a temporary run folder"));
        folder = pattern;
        removerPipe = StartFolderRemover(folder, remover);
    }
    std::string error;
    std::string executable = ArrangeRunFolder(folder, options.scripts, error);
    if (executable.empty()) return finish(CannotRun(options, error));
    if (TerminationSignal() != 0) return finish(exit_code::kFailed);
    std::vector<std::string> childArguments = ChildArguments(executable, arguments, options);
    std::vector<char*> argv;
    for (std::string& argument : childArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        // Killed with this process, which cannot pass SIGKILL on: the run
        // must not go on orphaned and write its results file later.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(exit_code::kFailed);
        // The value says whether the folder goes when the run ends.
        setenv(kInRunFolder, temporary ? kTemporaryFolder : kKeptFolder, 1);
        execv(executable.c_str(), argv.data());
        std::perror("xthost: cannot start the run folder's xthost");
        _exit(exit_code::kFailed);
    }
    PassSignalsTo(child);
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    PassSignalsTo(0);
    if (child < 0) return finish(CannotRun(options, "cannot start the run folder's xthost"));
    // Ended by SIGINT, SIGTERM or SIGHUP: so does this process, once the
    // folder is gone; other signals (a crash) give their number.
    if (WIFSIGNALED(status) && TerminationSignal() == 0) {
        if (IsTerminationSignal(WTERMSIG(status))) {
            finish(0);
            EndBySignal(WTERMSIG(status));
        }
        return finish(exit_code::kSignalBase + WTERMSIG(status));
    }
    return finish(WEXITSTATUS(status));
}

RunFolderMark TakeRunFolderMark() {
    const char* value = std::getenv(kInRunFolder);
    RunFolderMark mark = RunFolderMark::kNone;
    if (value != nullptr) mark = std::strcmp(value, kTemporaryFolder) == 0 ? RunFolderMark::kTemporary : RunFolderMark::kKept;
    unsetenv(kInRunFolder);
    return mark;
}

}  // namespace xthost
