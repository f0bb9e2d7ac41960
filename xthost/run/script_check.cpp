/*
 * Works out which entry points a run will call, hands them with the script paths to a Python child
 * process, and turns each line the child prints into a warning. A child that cannot be started or
 * ends badly adds a warning of its own, so callers get one list whatever happens. The script files
 * named by a Python.cfg are found with the same parsing and folder rules that the hashing code
 * uses.
 */
#include "xthost/run/script_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "check_scripts_source.h"
#include "xthost/run/script_hashes.h"

extern char** environ;

namespace xthost {

namespace {

// Debian's Python, never another one found first on PATH.
constexpr const char* kPython = "/usr/bin/python3";

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

}  // namespace

std::vector<std::string> CalledEntryPoints(const Options& options) {
    if (options.about) return {"XT_Init", "XT_About", "XT_Done"};
    std::vector<std::string> called{"XT_Init", "XT_Prepare", "XT_Finalize", "XT_Done"};
    // kAuto passes both tests, so both per-item names count as called; kEx leaves out
    // XT_ProcessItem and kPlain leaves out XT_ProcessItemEx.
    if (options.itemCall != ItemCall::kEx) called.push_back("XT_ProcessItem");
    if (options.itemCall != ItemCall::kPlain) called.push_back("XT_ProcessItemEx");
    std::uint32_t operation = EffectiveOperation(options);
    if (operation == operation::kLogicalSearch || operation == operation::kPhysicalSearch)
        called.push_back("XT_ProcessSearchHit");
    return called;
}

std::vector<std::string> CheckScripts(const std::vector<std::string>& scripts, const std::vector<std::string>& called) {
    if (scripts.empty()) return {};
    // With -I, Python ignores its PYTHON environment variables and keeps the current folder and
    // the user's site folder off its import path. The source after -c sees the joined names as its
    // first argument and the scripts after them.
    std::vector<std::string> arguments{kPython, "-I", "-c", kCheckScriptsSource, Joined(called)};
    arguments.insert(arguments.end(), scripts.begin(), scripts.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {"the scripts could not be checked: no pipe"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate does not inherit close-on-exec, so the child keeps the pipe as its standard
    // output while both original ends close.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    int failed = posix_spawn(&child, kPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // If this write end stayed open, read would never see the end of the output and the loop below
    // would hang.
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        return {std::string("the scripts could not be checked: cannot start ") + kPython};
    }
    std::string output;
    char buffer[4096];
    // Read to the end before waiting: a child with more output than the pipe holds blocks until
    // someone reads it.
    for (;;) {
        ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::vector<std::string> warnings;
    std::size_t start = 0;
    // Only text ended by a newline counts: "a\nb" gives the warning "a" alone.
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        warnings.push_back(output.substr(start, end - start));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        warnings.push_back(std::string("the scripts could not all be checked: ") + kPython + " failed");
    return warnings;
}

std::vector<std::string> ListedScripts(const std::string& configPath) {
    std::ifstream in(configPath, std::ios::binary);
    if (!in) return {};
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::u16string> entries = PythonCfgEntries(bytes);
    std::vector<std::string> scripts;
    std::error_code problem;
    for (const std::optional<std::string>& file : ScriptFiles(entries, std::filesystem::current_path(problem).string()))
        if (file) scripts.push_back(*file);
    return scripts;
}

}  // namespace xthost
