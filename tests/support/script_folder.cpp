/*
 * Gives each ScriptFolder its own new temporary folder, which lasts as long as the object, and
 * manages one configuration file beside the running executable. Script files lie below path_;
 * Write returns the full path, so that it can go into the list that WriteScriptList encodes. The
 * configuration functions all go through ConfigurationFile(), so they share one file per
 * executable folder and each write replaces the last. That file does not depend on any
 * ScriptFolder and stays until RemoveScriptList is called.
 */
#include "tests/support/script_folder.h"

#ifdef _WIN32
#include "tests/support/executable_folder.h"
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/recording_host.h"

namespace testhost {

ScriptFolder::ScriptFolder() {
#ifdef _WIN32
    // A name of the process and a count, made anew until it is free.
    for (unsigned attempt = 0; path_.empty(); ++attempt) {
        // Attempts 0 to 999 each try a name; after that the constructor throws instead of looping
        // forever.
        if (attempt == 1000) throw std::runtime_error("cannot create a temporary folder");
        const auto candidate = std::filesystem::temp_directory_path() /
                               ("quillon-scripts-" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
        // create_directory returns false for a folder that already exists, so path_ is set only to
        // a folder that this call made.
        if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
#else
    // mkdtemp replaces the six X in place, so the pattern must be a writable string, and path_ is
    // taken from it afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-scripts-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
#endif
}

ScriptFolder::~ScriptFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScriptFolder::Write(const std::string& relativePath, const std::string& content) const {
    const std::filesystem::path file = path_ / std::filesystem::u8path(relativePath);
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned. Binary mode keeps LF from becoming CR LF on Windows.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    return file;
}

std::string ScriptFolder::Read(const std::string& relativePath) const {
    std::ifstream in(path_ / std::filesystem::u8path(relativePath), std::ios::binary);
    std::stringstream content;
    // A file that cannot be opened adds nothing here, so the result is an empty string.
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> ScriptFolder::Lines(const std::string& relativePath) const {
    std::vector<std::string> lines;
    std::istringstream in(Read(relativePath));
    for (std::string line; std::getline(in, line);) {
        // Python writes text files with CR LF on Windows.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::filesystem::path HostFolderPath() {
#ifdef _WIN32
    const std::u16string folder = ExecutableFolder();
    return std::filesystem::path(std::wstring(folder.begin(), folder.end()));
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

std::filesystem::path ConfigurationFile() { return HostFolderPath() / "Python.cfg"; }

void WriteConfigurationBytes(const std::string& bytes) {
    std::ofstream(ConfigurationFile(), std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadConfigurationBytes() {
    std::ifstream in(ConfigurationFile(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteScriptList(const std::vector<std::string>& entries) {
    std::string bytes;
    // Low byte first: u'A' becomes 41 00.
    auto addUnit = [&bytes](char16_t unit) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    };
    for (const std::string& entry : entries) {
        for (char16_t unit : ToUtf16(entry)) addUnit(unit);
        addUnit(u'\0');
    }
    // With no entries this is the only unit, and the file holds just two zero bytes.
    addUnit(u'\0');
    WriteConfigurationBytes(bytes);
}

void RemoveScriptList() {
    std::error_code ignored;
    std::filesystem::remove(ConfigurationFile(), ignored);
}

std::string RecordingScript() {
    // The log is found through __file__, so it lies beside the script whatever the current folder
    // is. repr escapes line breaks inside texts, which keeps each call on one line for Lines().
    return R"PY(import os as _os

def _log(*arguments):
    with open(_os.path.join(_os.path.dirname(_os.path.abspath(__file__)), 'calls.log'), 'a', encoding='utf-8') as log:
        log.write(repr(arguments) + '\n')

def XT_Init(*arguments): _log('XT_Init', *arguments)
def XT_Done(*arguments): _log('XT_Done', *arguments)
def XT_About(*arguments): _log('XT_About', *arguments)
def XT_Prepare(*arguments): _log('XT_Prepare', *arguments)
def XT_Finalize(*arguments): _log('XT_Finalize', *arguments)
def XT_ProcessItem(*arguments): _log('XT_ProcessItem', *arguments)
def XT_ProcessItemEx(*arguments): _log('XT_ProcessItemEx', *arguments)
def XT_ProcessSearchHit(*arguments): _log('XT_ProcessSearchHit', *arguments)
)PY";
}

}  // namespace testhost
