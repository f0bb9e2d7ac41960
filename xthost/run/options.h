// The command line of xthost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xthost {

// The operation the X-Tension is run for (XT_Prepare's third argument).
namespace operation {
inline constexpr std::uint32_t kRun = 0;
inline constexpr std::uint32_t kRefine = 1;
inline constexpr std::uint32_t kLogicalSearch = 2;
inline constexpr std::uint32_t kPhysicalSearch = 3;
}  // namespace operation

// Which per-item entry point the host calls.
enum class ItemCall { kAuto, kPlain, kEx, kBoth };

// Where --debugpy listens.
struct ListenAddress {
    std::string host = "127.0.0.1";
    int port = 0;
};

struct Options {
    std::vector<std::string> images;      // the evidence: one image, or its segments in order
    std::string xtension;                 // empty: Quillon.so beside the executable
    std::vector<std::string> scripts;     // listed in Python.cfg of a run folder
    std::string runFolder;                // empty: a temporary one
    std::vector<std::size_t> arrangementArguments;  // indices of --script, --run-folder and their values
    bool about = false;
    bool selectGiven = false;
    std::vector<std::string> selection;   // answers to the file dialog
    std::optional<std::uint32_t> operation;
    ItemCall itemCall = ItemCall::kAuto;
    std::vector<std::string> searchTerms;
    std::vector<std::string> inputs;      // answers to the X-Tension's input dialogs, in order
    std::string caseTitle;                // empty: the case has no title
    std::string examiner;
    bool ignoreCase = false;
    std::int64_t primaryHash = 7;         // MD5
    std::int64_t secondaryHash = 8;       // SHA-1
    std::optional<std::pair<std::int64_t, std::int64_t>> block;
    bool summary = true;
    bool failOnError = false;             // a "Failed to execute " message line fails the run
    std::vector<std::string> failOn;      // so does a message line that matches one of these
    std::size_t maxFailures = 0;          // abort the run at this many failed-statement lines (0: never)
    bool failOnDamage = false;            // so does evidence data that could not be read true
    bool allowIncomplete = false;         // read an image that stops short, the missing range as zeros
    bool verify = false;                  // compare an E01's stored media hashes with its media first
    std::string results;                  // the results file (JSON) to write; empty: none
    std::string createdItems;             // the folder for created items' data; empty: none
    bool createdNeedSave = false;         // created items are kept only on XT_Finalize's 0x02
    bool check = false;                   // only read the scripts and warn (--check SCRIPT...)
    bool pdb = false;                     // debug at the terminal: output as it comes, post-mortem on failure
    std::optional<ListenAddress> debugpy; // debugpy listens here before the first script is imported
    bool console = false;                 // a Python console over the first volume instead of the items
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name; false with a one-line
// reason for a command line that cannot be run.
bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

// The operation a run uses: as given, else a logical search when terms are
// given, else volume snapshot refinement.
std::uint32_t EffectiveOperation(const Options& options);

extern const char* const kUsage;

}  // namespace xthost
