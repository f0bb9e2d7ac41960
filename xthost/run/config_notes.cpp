#include "xthost/run/config_notes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "xthost/terminal/screen.h"

namespace xthost {

std::optional<std::string> ConfigState(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string state(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    std::error_code ignored;
    state += std::to_string(std::filesystem::last_write_time(path, ignored).time_since_epoch().count());
    return state;
}

// A run of Quillon without a script would do nothing, silently.
void SayNoScripts(const std::string& config, bool exists, bool inRunFolder) {
    std::fprintf(HostErrorStream(), "xthost: warning: no script to run: %s %s (give --script FILE%s)\n",
                 config.c_str(), exists ? "lists none" : "does not exist",
                 inRunFolder ? "" : ", or --run-folder DIR with a Python.cfg");
}

// Without a run folder Quillon reads the Python.cfg beside xthost, which
// an earlier --about may have written: the run says whose scripts it runs.
void SayScriptsBesideXthost(const std::string& config) {
    std::fprintf(HostErrorStream(), "xthost: the scripts are those of %s (beside xthost)\n", config.c_str());
}

// XT_About wrote the examiner's choice of scripts: where, and who reads it.
void SayAboutWrote(const std::string& config, RunFolderMark runFolder) {
    if (runFolder == RunFolderMark::kTemporary) {
        std::fprintf(HostErrorStream(),
                     "xthost: XT_About wrote %s, in a temporary run folder that goes when the run ends: "
                     "--run-folder DIR keeps the choice\n",
                     config.c_str());
    } else if (runFolder == RunFolderMark::kKept) {
        std::fprintf(HostErrorStream(), "xthost: XT_About wrote %s\n", config.c_str());
    } else {
        std::fprintf(HostErrorStream(),
                     "xthost: XT_About wrote %s (beside xthost): every run without --script or --run-folder "
                     "runs its scripts; --run-folder DIR keeps a choice apart\n",
                     config.c_str());
    }
}

}  // namespace xthost
