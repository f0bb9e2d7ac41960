// The results file (--results FILE.json): what a run did, for a CI to read.
// Message lines are written as they end, so the file never holds them in
// memory; the rest when the run is over. The file is written into a
// temporary file beside FILE and renamed to FILE at the end, so that a
// reader sees the whole file or none, and it is written however the run
// ends (a refused image, an X-Tension that cannot start, a stop).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xthost/evidence/evidence.h"
#include "xthost/run/exit_reason.h"
#include "xthost/run/failure_watch.h"
#include "xthost/run/json_writer.h"
#include "xthost/run/options.h"
#include "xthost/run/run.h"
#include "xthost/run/script_hashes.h"

namespace xthost {

// The evidence's volume with that number, or null.
const Volume* VolumeNumbered(const Evidence& evidence, int number);

// What the run was asked to do, written at the file's start.
struct ResultsHeader {
    std::vector<std::string> evidence;        // the image's files as given
    std::optional<std::uint32_t> operation;   // none for --about
    std::int64_t primaryHash = 0;
    std::int64_t secondaryHash = 0;
};

// The header of a run with `options`.
ResultsHeader ResultsHeaderOf(const Options& options);

// An E01 set's stored media hashes and what --verify made of them.
struct EvidenceHashes {
    std::vector<std::uint8_t> md5;   // empty: none stored
    std::vector<std::uint8_t> sha1;
    bool verified = false;           // --verify read the media and compared, in this run
    bool matches = false;            // if so: every stored hash matched
};

// What a result can be traced to: what ran, and what it read. Filled in as
// the run learns it, written when the message lines end.
struct Provenance {
    std::optional<std::string> quillonVersion;  // the loaded X-Tension's, when it is Quillon
    std::optional<std::string> pythonVersion;   // of the Python that runs in the process
    std::vector<ScriptRecord> scripts;          // as XT_Init imported them
    std::vector<EvidenceFile> evidenceFiles;    // as the evidence was opened
    std::optional<EvidenceHashes> evidenceHashes;  // an E01 set's
};

class ResultsFile {
public:
    static constexpr const char* kSchema = "xthost-results/1";

    ResultsFile() = default;
    ~ResultsFile();
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;

    // Starts the temporary file beside `path`; false with a reason when it
    // cannot be made.
    bool Open(const std::string& path, const ResultsHeader& header, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }

    // One message line (UTF-8, without its line feed).
    void Message(const std::string& line);
    // One line that the X-Tension wrote to its standard output or error,
    // with the marker it has in the message window.
    void Output(std::string_view marker, std::string_view line);
    // What the watch of the message lines found: the lines of failed
    // statements, grouped, and those that failed the run (--fail-on-error,
    // --fail-on).
    void SetFailures(const FailureWatch& watch);
    // The warnings of the scripts' check before the run.
    void SetScriptWarnings(std::vector<std::string> warnings) { scriptWarnings_ = std::move(warnings); }
    // What the run is traced to; to be complete before Run or Finish.
    Provenance& RunProvenance() { return provenance_; }

    // The volumes: their counts and what the X-Tension left on their items,
    // and the evidence's damaged ranges. Ends the message lines.
    void Run(const Evidence& evidence, const RunOutcome& outcome);

    // Writes the rest and moves the file into place; false with a reason.
    bool Finish(const RunExit& exit, std::string& error);
    // Removes the temporary file, unfinished.
    void Discard();
    // Lets go of the temporary file, which another process (the run's
    // child, that shares it) finishes or discards.
    void Abandon();

private:
    void EndMessages();
    void WriteProvenance();
    void WriteVolume(const Volume& volume, const VolumeOutcome& result);
    void WriteEvents(const Evidence& evidence, const Timeline* timeline);

    std::string path_;
    std::string target_;  // the file replaced at the end: the path, or the file its link names
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::optional<JsonWriter> json_;
    bool messagesOpen_ = false;
    bool runWritten_ = false;
    Provenance provenance_;
    std::vector<FailureGroup> failureGroups_;
    std::size_t ungroupedFailures_ = 0;
    std::size_t linesFailingRun_ = 0;
    std::vector<std::string> scriptWarnings_;
    // The X-Tension's own output lines, kept apart until the end.
    std::FILE* output_ = nullptr;
    std::optional<JsonWriter> outputJson_;
    bool anyOutput_ = false;
};

// A results file (--results, if given) that holds how the run ended only,
// written by the xthost that watches the run when the run could not write
// its own (it could not be started, or it ended its process at once). A
// file that cannot be written is said on standard error.
void WriteExitOnly(const Options& options, const RunExit& exit);

}  // namespace xthost
