/*
 * Streams a run's results as one JSON object into a temporary file, which replaces the target only
 * after everything has been written. Because the JSON is emitted as it goes, the order of calls is
 * the order in the file: Open writes the header and leaves the "messages" array open, Message adds
 * to it, Run closes it and adds the volumes and events, and Finish adds the rest. The flags
 * messagesOpen_ and runWritten_ record how far the file has come, so Finish can complete it even
 * if Run was not called. A null file_ means there is nothing to write, and turns Output, Run and
 * Finish into no-ops.
 */
#include "xthost/run/results.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "xthost/evidence/digests.h"
#include "xthost/run/failure_watch.h"
#include "xthost/run/output_capture.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"
#include "quillon_version.h"

namespace xthost {
namespace {

std::string PathOf(const Volume& volume, std::int32_t id) { return ToUtf8(volume.Snapshot().Path(id)); }

// The item as a record's first members: its ID and path.
void ItemMembers(JsonWriter& json, const Volume& volume, std::int32_t id) {
    json.Key("item").Number(id);
    json.Key("path").String(PathOf(volume, id));
}

// An empty digest is written as null, so the key is there either way and a reader can tell a
// missing digest from a present one.
void Digest(JsonWriter& json, std::string_view name, const std::vector<std::uint8_t>& bytes) {
    json.Key(name);
    if (bytes.empty()) {
        json.Null();
    } else {
        json.String(HexText(bytes));
    }
}

// Reads errno as it is at the call, so callers fetch the text before any cleanup such as close or
// unlink, which may overwrite it.
std::string SystemError() { return std::strerror(errno); }

}  // namespace

// Matches on the volume's own number, not on its index in the list. The evidence keeps ownership
// of the volume returned.
const Volume* VolumeNumbered(const Evidence& evidence, int number) {
    for (const auto& volume : evidence.Volumes()) {
        if (volume->Number() == number) return volume.get();
    }
    return nullptr;
}

namespace {

}  // namespace

ResultsHeader ResultsHeaderOf(const Options& options) {
    ResultsHeader header;
    header.evidence = options.images;
    // Left unset, the operation is written as null by Open.
    if (!options.about) header.operation = EffectiveOperation(options);
    header.primaryHash = options.primaryHash;
    header.secondaryHash = options.secondaryHash;
    return header;
}

// No message is added and Run is not called, so Finish fills the file with empty arrays around the
// exit. Finish is reached only if Open succeeded, and whichever fails leaves its reason in the
// same string.
void WriteExitOnly(const Options& options, const RunExit& exit) {
    if (options.results.empty()) return;
    ResultsFile results;
    std::string error;
    if (!results.Open(options.results, ResultsHeaderOf(options), error) || !results.Finish(exit, error)) {
        std::fprintf(HostErrorStream(), "xthost: %s\n", error.c_str());
    }
}

// Discard acts only while file_ is set, so a file that Finish completed or Abandon let go of is
// left alone, while one dropped halfway is removed. output_ comes from tmpfile and vanishes when
// closed.
ResultsFile::~ResultsFile() {
    Discard();
    if (output_ != nullptr) std::fclose(output_);
}

void ResultsFile::Discard() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    unlink(temporary_.c_str());
}

// Closes this process's stream without unlinking the name. Clearing file_ also keeps the
// destructor from removing the file that the other process still needs.
void ResultsFile::Abandon() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
}

namespace {

// Where the results file goes: a symbolic link is followed to the file it
// names (which the run replaces, leaving the link as it is); a folder, or a
// link that cannot be followed, is refused before the run.
bool ResultsTarget(const std::string& path, std::filesystem::path& target, std::string& why) {
    std::error_code failure;
    target = path;
    // symlink_status looks at the link itself; status, used below, would report on what the link
    // points to.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, failure))) {
        target = std::filesystem::weakly_canonical(target, failure);
        if (failure) {
            why = "the symbolic link cannot be followed (" + failure.message() + ")";
            return false;
        }
    }
    // A path that does not exist yet is not a folder, so a new file passes.
    if (std::filesystem::is_directory(std::filesystem::status(target, failure))) {
        why = "it is a folder";
        return false;
    }
    return true;
}

}  // namespace

// One object writes one file: runWritten_ and the collected output lines are not reset here.
bool ResultsFile::Open(const std::string& path, const ResultsHeader& header, std::string& error) {
    path_ = path;
    std::filesystem::path target;
    std::string why;
    if (!ResultsTarget(path, target, why)) {
        error = "cannot write the results file " + path + ": " + why;
        return false;
    }
    target_ = target.string();
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // The temporary file must be in the target's folder because rename cannot move a file across
    // file systems. For "out/r.json" the template is "out/.r.json.XXXXXX"; a bare "r.json" has no
    // parent, so "." stands in for it.
    temporary_ = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X's in place, so from here on temporary_ holds the real name that
    // unlink and rename need.
    int descriptor = mkstemp(temporary_.data());
    if (descriptor < 0) {
        error = "cannot write the results file " + path + ": " + SystemError();
        return false;
    }
    // As an ordinary new file would be (mkstemp makes it private).
    mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // file gets 0666 & ~022 = 0644.
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    file_ = fdopen(descriptor, "w");
    if (file_ == nullptr) {
        error = "cannot write the results file " + path + ": " + SystemError();
        // Without a stream the descriptor still has to be closed by hand; once fdopen succeeds,
        // fclose does it.
        close(descriptor);
        unlink(temporary_.c_str());
        return false;
    }
    json_.emplace(file_);
    JsonWriter& json = *json_;
    json.BeginObject();
    json.Key("schema").String(kSchema);
    json.Key("xthost_version").String(QUILLON_VERSION);
    json.Key("evidence").BeginArray(true);
    for (const std::string& file : header.evidence) json.String(file);
    json.EndArray();
    json.Key("operation");
    if (header.operation) {
        json.Number(*header.operation);
    } else {
        json.Null();
    }
    json.Key("hash_types").BeginObject(true);
    json.Key("primary").String(HashName(header.primaryHash));
    json.Key("secondary").String(HashName(header.secondaryHash));
    json.EndObject();
    // This array stays open while the run goes on, so nothing but message lines may go to json_
    // until EndMessages has closed it.
    json.Key("messages").BeginArray();
    messagesOpen_ = true;
    return true;
}

// messagesOpen_ is also false before Open has succeeded, so json_ is not used while it is still
// empty.
void ResultsFile::Message(const std::string& line) {
    // No entry point runs once the run is written.
    if (!messagesOpen_) return;
    json_->String(line);
}

// The findings are only stored here and written by Finish, so this must come before it. A later
// call replaces the earlier findings.
void ResultsFile::SetFailures(const FailureWatch& watch) {
    failureGroups_ = watch.FailedStatements();
    ungroupedFailures_ = watch.UngroupedLines();
    linesFailingRun_ = watch.Failures();
}

// These lines arrive while the "messages" array is still open in the main file, so they are
// collected in a file of their own, made when the first line comes.
void ResultsFile::Output(std::string_view marker, std::string_view line) {
    if (file_ == nullptr) return;
    if (output_ == nullptr) {
        output_ = std::tmpfile();
        // The line is dropped if no file can be made, and the next line tries again.
        if (output_ == nullptr) return;
        // Elements of the top object's "output" array.
        outputJson_.emplace(output_, 1);
        outputJson_->BeginElements();
    }
    // A marker that is neither of the two known ones is written as it is.
    std::string_view stream = marker;
    if (marker == OutputCapture::kStdoutMarker) stream = "stdout";
    if (marker == OutputCapture::kStderrMarker) stream = "stderr";
    outputJson_->BeginObject(true);
    outputJson_->Key("stream").String(stream);
    outputJson_->Key("text").String(line);
    outputJson_->EndObject();
    anyOutput_ = true;
}

// Both Run and Finish call this; the flag makes the second call do nothing, so the provenance is
// written once.
void ResultsFile::EndMessages() {
    if (!messagesOpen_) return;
    json_->EndArray();
    messagesOpen_ = false;
    WriteProvenance();
}

// After the message lines, which are written from the start: the X-Tension
// and its Python are known once it is loaded and XT_Init has returned, the
// evidence's files once it is open and verified.
void ResultsFile::WriteProvenance() {
    JsonWriter& json = *json_;
    json.OptionalString("quillon_version", provenance_.quillonVersion ? &*provenance_.quillonVersion : nullptr);
    json.OptionalString("python_version", provenance_.pythonVersion ? &*provenance_.pythonVersion : nullptr);
    json.Key("scripts").BeginArray();
    for (const ScriptRecord& script : provenance_.scripts) {
        json.BeginObject(true);
        json.Key("path").String(script.path);
        json.OptionalString("file", script.file ? &*script.file : nullptr);
        json.OptionalString("sha256", script.sha256 ? &*script.sha256 : nullptr);
        json.OptionalString("note", script.note ? &*script.note : nullptr);
        json.EndObject();
    }
    json.EndArray();
    json.Key("evidence_files").BeginArray();
    for (const EvidenceFile& file : provenance_.evidenceFiles) {
        json.BeginObject(true);
        json.Key("path").String(file.path);
        json.Key("size");
        // An unknown size is null, which keeps it apart from an empty file's 0.
        if (file.size) {
            json.Number(*file.size);
        } else {
            json.Null();
        }
        json.EndObject();
    }
    json.EndArray();
    json.Key("evidence_hashes");
    if (const std::optional<EvidenceHashes>& hashes = provenance_.evidenceHashes) {
        json.BeginObject(true);
        Digest(json, "md5", hashes->md5);
        Digest(json, "sha1", hashes->sha1);
        json.Key("verified").Bool(hashes->verified);
        json.Key("matches");
        // Without a verification, matches still has its default of false, which would read as a
        // mismatch, so null is written instead.
        if (hashes->verified) {
            json.Bool(hashes->matches);
        } else {
            json.Null();
        }
        json.EndObject();
    } else {
        json.Null();
    }
}

void ResultsFile::WriteVolume(const Volume& volume, const VolumeOutcome& result) {
    JsonWriter& json = *json_;
    const VolumeSnapshot& snapshot = volume.Snapshot();
    const Annotations& notes = volume.Notes();
    json.BeginObject();
    json.Key("number").Number(volume.Number());
    json.Key("name").String(ToUtf8(volume.Name(1)));
    json.Key("file_system").String(volume.FileSystemName());
    // Items created during the run are not in this count; they are listed under "created_items".
    json.Key("items").Number(snapshot.OriginalCount());
    json.Key("skipped").Bool(result.skipped);
    json.Key("items_done").Number(result.itemsDone);
    json.Key("item_calls").Number(result.itemCalls);
    json.Key("search_hits").Number(result.hits);

    json.Key("comments").BeginArray();
    for (const auto& [id, comment] : notes.Comments()) {
        json.BeginObject(true);
        ItemMembers(json, volume, id);
        json.Key("text").String(ToUtf8(comment));
        json.EndObject();
    }
    json.EndArray();

    json.Key("report_tables").BeginArray();
    const auto& tables = notes.Tables();
    // An item's associations are indexes into the table list, so each table scans all associated
    // items for its own index. With tables A and B, an item holding {0, 1} is listed under both
    // and one holding {1} under B only. A table without items gets an empty array.
    for (std::uint32_t table = 0; table < tables.size(); ++table) {
        json.BeginObject();
        json.Key("name").String(ToUtf8(tables[table]));
        json.Key("items").BeginArray();
        for (const auto& [id, associated] : notes.Associations()) {
            if (std::find(associated.begin(), associated.end(), table) == associated.end()) continue;
            json.BeginObject(true);
            ItemMembers(json, volume, id);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();

    json.Key("tagged").BeginArray();
    for (const auto& [id, flags] : notes.FlagsSet()) {
        // An item may be in this map for other flags alone.
        if ((flags & item_flag::kTagged) == 0) continue;
        json.BeginObject(true);
        ItemMembers(json, volume, id);
        json.EndObject();
    }
    json.EndArray();

    json.Key("types_set").BeginArray();
    for (const auto& [id, type] : notes.Types()) {
        json.BeginObject(true);
        ItemMembers(json, volume, id);
        json.Key("description").String(ToUtf8(type.description));
        json.Key("status").Number(type.status);
        json.EndObject();
    }
    json.EndArray();

    json.Key("created_items").BeginArray();
    // Created items have the IDs after the original ones: with 100 items at first and 103 now,
    // these are 100, 101 and 102.
    for (std::int32_t id = snapshot.OriginalCount(); id < snapshot.Count(); ++id) {
        const Item& item = *snapshot.Find(id);
        json.BeginObject(true);
        ItemMembers(json, volume, id);
        json.Key("name").String(ToUtf8(item.name));
        json.Key("parent").Number(item.parent);
        json.Key("size").Number(item.size);
        json.Key("first_sector").Number(item.firstSector);
        // What a carving X-Tension found, traced by its data's digest.
        if (item.createdData) json.Key("sha256").String(Sha256Text(*item.createdData));
        // This is decided per volume, so each created item of a volume shows the same value.
        json.Key("kept").Bool(result.createdKept);
        const auto file = result.createdFiles.find(id);
        // The key is left out, not null, when the item has no saved file.
        if (file != result.createdFiles.end()) json.Key("saved_as").String(file->second);
        json.EndObject();
    }
    json.EndArray();

    json.Key("hashes").BeginArray();
    for (const auto& [id, digests] : volume.Digests()) {
        json.BeginObject(true);
        ItemMembers(json, volume, id);
        Digest(json, "primary", digests.primary);
        Digest(json, "secondary", digests.secondary);
        json.Key("set_by_xtension").BeginArray(true);
        if (digests.primarySet) json.String("primary");
        if (digests.secondarySet) json.String("secondary");
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void ResultsFile::WriteEvents(const Evidence& evidence, const Timeline* timeline) {
    JsonWriter& json = *json_;
    json.Key("events").BeginArray();
    const std::vector<TimelineEvent> none;
    // Without a timeline the array is still written, but empty.
    const auto& events = timeline != nullptr ? timeline->Events() : none;
    for (std::size_t number = 0; number < events.size(); ++number) {
        const TimelineEvent& event = events[number];
        json.BeginObject(true);
        json.Key("number").Number(static_cast<std::int64_t>(number));
        json.Key("type").Number(event.type);
        json.Key("flags").Number(event.flags);
        // FILETIME, and as text for a reader.
        json.Key("timestamp").Number(static_cast<std::int64_t>(event.time));
        json.Key("time").String(FileTimeText(event.time, event.flags));
        json.Key("volume").Number(event.volume);
        json.Key("item").Number(event.itemId);
        const Volume* volume = VolumeNumbered(evidence, event.volume);
        json.Key("path");
        // The path is null when no volume has the event's number, the item ID is negative or the
        // snapshot does not hold the item. The volume is tested first because the other checks go
        // through it.
        if (volume != nullptr && event.itemId >= 0 && volume->Snapshot().Find(event.itemId) != nullptr) {
            json.String(PathOf(*volume, event.itemId));
        } else {
            json.Null();
        }
        json.Key("offset").Number(event.offset);
        json.Key("description").String(event.description);
        json.EndObject();
    }
    json.EndArray();
}

void ResultsFile::Run(const Evidence& evidence, const RunOutcome& outcome) {
    if (file_ == nullptr || runWritten_) return;
    EndMessages();
    JsonWriter& json = *json_;
    json.Key("volumes").BeginArray();
    // Outcomes are paired with volumes by index, and the loop ends with the shorter list.
    for (std::size_t index = 0; index < evidence.Volumes().size() && index < outcome.volumes.size(); ++index) {
        WriteVolume(*evidence.Volumes()[index], outcome.volumes[index]);
    }
    json.EndArray();
    json.Key("damaged_ranges").BeginArray();
    for (const ByteRange& range : evidence.DamagedRanges()) {
        json.BeginObject(true);
        json.Key("first").Number(range.first);
        json.Key("last").Number(range.last);
        json.EndObject();
    }
    json.EndArray();
    json.Key("damage_warnings").BeginArray();
    for (const std::string& warning : evidence.Damage()) json.String(warning);
    json.EndArray();
    WriteEvents(evidence, outcome.timeline);
    runWritten_ = true;
}

bool ResultsFile::Finish(const RunExit& exit, std::string& error) {
    // A run without a results file counts as a success, and error is left as it was.
    if (file_ == nullptr) return true;
    EndMessages();
    JsonWriter& json = *json_;
    if (!runWritten_) {
        // The run did not take place: no volumes were processed.
        json.Key("volumes").BeginArray();
        json.EndArray();
        json.Key("damaged_ranges").BeginArray();
        json.EndArray();
        json.Key("damage_warnings").BeginArray();
        json.EndArray();
        json.Key("events").BeginArray();
        json.EndArray();
    }
    json.Key("output").BeginArray();
    // outputJson_ is empty if no output line was collected, and the array then stays empty.
    if (outputJson_) json.ArrayOfWritten(output_, anyOutput_);
    json.EndArray();

    // The total covers grouped and ungrouped lines: 2 ungrouped lines and groups of 3 and 4 give
    // 9.
    auto failedStatements = static_cast<std::int64_t>(ungroupedFailures_);
    for (const FailureGroup& group : failureGroups_) failedStatements += static_cast<std::int64_t>(group.count);
    json.Key("failed_statements").BeginObject();
    json.Key("lines").Number(failedStatements);
    json.Key("groups").BeginArray();
    for (const FailureGroup& group : failureGroups_) {
        json.BeginObject(true);
        json.Key("count").Number(static_cast<std::int64_t>(group.count));
        json.Key("first_message").Number(static_cast<std::int64_t>(group.firstLine));
        json.Key("text").String(group.first);
        json.EndObject();
    }
    json.EndArray();
    json.Key("ungrouped_lines").Number(static_cast<std::int64_t>(ungroupedFailures_));
    json.EndObject();
    json.Key("lines_failing_run").Number(static_cast<std::int64_t>(linesFailingRun_));

    json.Key("exit").BeginObject(true);
    json.Key("code").Number(exit.code);
    json.Key("reason").String(ReasonWord(exit.reason));
    json.OptionalString("text", exit.text ? &*exit.text : nullptr);
    json.EndObject();
    json.Key("script_warnings").BeginArray();
    for (const std::string& warning : scriptWarnings_) json.String(warning);
    json.EndArray();
    json.EndObject();
    std::fputc('\n', file_);

    // The order matters: fflush hands the buffered text to the system, and fsync then puts it on
    // disk before the rename, so that a crash does not leave the final name on a partly stored
    // file.
    bool written = std::fflush(file_) == 0 && json.Good() && fsync(fileno(file_)) == 0;
    std::string why = SystemError();
    // fclose runs whatever happened before, but its error is taken only if nothing failed earlier,
    // so the first reason is the one reported.
    if (std::fclose(file_) != 0 && written) {
        written = false;
        why = SystemError();
    }
    // Cleared on success and failure alike, since the stream is closed and the destructor must not
    // close it again.
    file_ = nullptr;
    // The rename replaces an existing file in one step; if it fails, the old file is still there.
    if (written && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        written = false;
        why = SystemError();
    }
    if (!written) {
        unlink(temporary_.c_str());
        // The message names the path as the user gave it, not the file a link led to.
        error = "cannot write the results file " + path_ + ": " + why;
    }
    return written;
}

}  // namespace xthost
