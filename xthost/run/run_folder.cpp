/*
 * Finds the running executable through /proc and sets up a folder from which the same program can
 * be started with its own list of scripts. Script paths are made absolute and checked before
 * anything is created, so a missing script leaves the disk untouched; then come the folder, the
 * executable and, last, the list. File system errors come back as error codes, and an empty path
 * stands for failure.
 */
#include "xthost/run/run_folder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "xthost/text.h"

namespace fs = std::filesystem;

namespace xthost {
namespace {

constexpr const char* kExecutableName = "xthost";
constexpr const char* kConfigName = "Python.cfg";

}  // namespace

std::string ExecutablePath() {
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ExecutableFolder() { return fs::path(ExecutablePath()).parent_path().string(); }

std::string DefaultXTension() { return (fs::path(ExecutableFolder()) / "Quillon.so").string(); }

// The single path "/a.py" gives 5 units, its zero unit and the closing one: 7 units, 14 bytes. No
// paths give just the closing unit, which PythonCfgEntries reads back as an empty list.
std::vector<std::uint8_t> PythonCfgBytes(const std::vector<std::string>& paths) {
    std::vector<std::uint8_t> bytes;
    auto unit = [&bytes](char16_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    for (const std::string& path : paths) {
        for (char16_t value : ToUtf16(path)) unit(value);
        unit(0);
    }
    unit(0);
    return bytes;
}

std::string ArrangeRunFolder(const std::string& folder, const std::vector<std::string>& scripts, std::string& error) {
    std::error_code problem;
    std::vector<std::string> paths;
    for (const std::string& script : scripts) {
        fs::path path = fs::absolute(script, problem).lexically_normal();
        if (problem || !fs::is_regular_file(path, problem)) {
            error = "script not found: " + script;
            return {};
        }
        paths.push_back(path.string());
    }
    fs::create_directories(folder, problem);
    if (problem) {
        error = "cannot create the run folder " + folder + ": " + problem.message();
        return {};
    }
    fs::path executable = fs::path(folder) / kExecutableName;
    // A hard link cannot be made over an existing name, so an executable left by an earlier
    // arrangement has to go first. The result is not looked at: the next call sets the error code
    // anew.
    fs::remove(executable, problem);
    fs::create_hard_link(ExecutablePath(), executable, problem);
    if (problem) {
        // Hard links cannot cross file systems, so a folder on another mount gets a copy.
        problem.clear();
        fs::copy_file(ExecutablePath(), executable, fs::copy_options::overwrite_existing, problem);
    }
    if (problem) {
        error = "cannot place xthost in " + folder + ": " + problem.message();
        return {};
    }
    // Without scripts the folder keeps the Python.cfg it has (XT_About writes one).
    if (paths.empty()) return executable.string();
    std::vector<std::uint8_t> config = PythonCfgBytes(paths);
    std::ofstream out(fs::path(folder) / kConfigName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(config.data()), static_cast<std::streamsize>(config.size()));
    if (!out) {
        error = "cannot write " + (fs::path(folder) / kConfigName).string();
        return {};
    }
    return executable.string();
}

void RemoveRunFolder(const std::string& folder) {
    std::error_code ignored;
    fs::remove(fs::path(folder) / kExecutableName, ignored);
    fs::remove(fs::path(folder) / kConfigName, ignored);
    fs::remove(folder, ignored);  // only when empty
}

}  // namespace xthost
