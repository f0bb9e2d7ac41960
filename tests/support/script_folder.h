// Script files in a temporary folder, and Python.cfg beside the test host's
// executable, where Quillon looks for it. Both are removed again at the end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testhost {

class ScriptFolder {
public:
    ScriptFolder();
    ScriptFolder(const ScriptFolder&) = delete;
    ScriptFolder& operator=(const ScriptFolder&) = delete;
    ~ScriptFolder();

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder (UTF-8 source) and returns its path.
    std::filesystem::path Write(const std::string& relativePath, const std::string& content) const;
    std::string Read(const std::string& relativePath) const;
    // Lines of a file below the folder; none when it does not exist.
    std::vector<std::string> Lines(const std::string& relativePath) const;

private:
    std::filesystem::path path_;
};

// The folder of the running executable.
std::filesystem::path HostFolderPath();
std::filesystem::path ConfigurationFile();
// Writes Python.cfg as the file dialog returns a selection: every entry
// ended by a zero unit, then one more zero unit.
void WriteScriptList(const std::vector<std::string>& entries);
void WriteConfigurationBytes(const std::string& bytes);
std::string ReadConfigurationBytes();
void RemoveScriptList();

// A script that appends repr((entry point, *arguments)) to calls.log in its
// folder for each of the eight entry points it receives.
std::string RecordingScript();

}  // namespace testhost
