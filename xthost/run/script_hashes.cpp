/*
 * Decodes the script list in Python.cfg, finds the file behind each entry and hashes it twice, so
 * that a hash is recorded only when both readings agree. Before must run first: it stores the
 * found paths and first hashes in entries_, and After reads the same paths again and compares.
 * Entries and files stay in step by index, with an empty place for each folder entry. Failures
 * while reading a script travel as text and end up in its record's note.
 */
#include "xthost/run/script_hashes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "xthost/evidence/digests.h"
#include "xthost/text.h"

namespace xthost {
namespace {

// Closes the descriptor when it goes.
struct Descriptor {
    explicit Descriptor(int descriptor) : value(descriptor) {}
    // A copy would close the same descriptor a second time, by then perhaps reused for another
    // file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (value >= 0) close(value);
    }
    int value;
};

// The file opened for reading when it is a regular file; -1 with the
// reason. Not blocking: a FIFO is refused, not waited on.
int OpenRegular(const std::string& path, std::string& why) {
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (file < 0 || fstat(file, &info) != 0) {
        // Both failures land here, and the reason is taken from errno before the close below can
        // change it.
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
    } else {
        return file;
    }
    if (file >= 0) close(file);
    return -1;
}

// Reads into `buffer`: the count, 0 at the end; -1 with errno.
ssize_t ReadSome(int file, void* buffer, std::size_t size) {
    ssize_t got;
    do {
        // A signal that arrives before any data was read is no failure; the read is simply
        // repeated.
        got = read(file, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// A whole regular file's bytes; nothing with the reason.
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path, std::string& why) {
    Descriptor file{OpenRegular(path, why)};
    if (file.value < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t got = ReadSome(file.value, buffer, sizeof buffer);
        if (got < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

}  // namespace

std::vector<std::u16string> PythonCfgEntries(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::u16string> entries;
    std::u16string entry;
    // Needing at + 1 inside the bytes drops an odd last one: 5 bytes give units at 0 and 2 only.
    // The low byte comes first, so 0x41 0x00 is "A".
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        auto unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
        if (unit != u'\0') {
            entry += unit;
            continue;
        }
        // An empty entry ends the list, so whatever follows two zero units in a row is ignored,
        // and a file that starts with a zero unit lists nothing.
        if (entry.empty()) return entries;
        entries.push_back(std::move(entry));
        // A moved-from string has no guaranteed content, so it is emptied before the next entry is
        // gathered.
        entry.clear();
    }
    // An entry that the file ends without its zero unit is closed, as
    // Quillon closes it.
    if (!entry.empty()) entries.push_back(std::move(entry));
    return entries;
}

bool IsScriptEntry(const std::u16string& entry) {
    return entry.size() >= 3 && entry.compare(entry.size() - 3, 3, u".py") == 0;
}

// From "/w", the entries "s", "a.py" and "../t/b.py" give nothing, "/w/s/a.py" and "/w/t/b.py":
// the second script's folder is taken from "/w/s", where the first entry led. The order of entries
// therefore matters.
std::vector<std::optional<std::string>> ScriptFiles(const std::vector<std::u16string>& entries,
                                                     const std::string& start) {
    namespace fs = std::filesystem;
    std::vector<std::optional<std::string>> files;
    fs::path current(start);
    // As os.path.abspath makes a folder absolute: joined, then normalised
    // by its text alone.
    auto enter = [&current](const std::u16string& folder) {
        // An absolute folder replaces the current one when joined. Normalising does not look at
        // the disk, so ".." after a symbolic link drops the link's name and does not go to its
        // target's parent.
        fs::path normal = (current / fs::path(ToUtf8(folder))).lexically_normal();
        // Normalising keeps a trailing separator, which is cut here: "/x/y/" becomes "/x/y". The
        // root has no relative part and stays "/".
        if (normal.has_relative_path() && !normal.has_filename()) normal = normal.parent_path();
        current = normal;
    };
    for (const std::u16string& entry : entries) {
        if (!IsScriptEntry(entry)) {
            enter(entry);
            // The empty place keeps the result as long as the entries; ScriptHashes::Before pairs
            // the two by index.
            files.emplace_back();
            continue;
        }
        std::size_t slash = entry.rfind(u'/');
        std::u16string name = slash == std::u16string::npos ? entry : entry.substr(slash + 1);
        // No folder when the separator is the entry's first character.
        if (slash != std::u16string::npos && slash > 0) enter(entry.substr(0, slash));
        files.push_back((current / fs::path(ToUtf8(name))).string());
    }
    return files;
}

std::optional<std::string> FileSha256(const std::string& path, std::string& why) {
    Descriptor file{OpenRegular(path, why)};
    if (file.value < 0) return std::nullopt;
    int error = 0;
    // The offset is ignored, as the descriptor's own position moves on with each read. The lambda
    // keeps errno in a local, because its empty result alone carries no reason.
    DataReader read = [&](std::int64_t, std::uint8_t* buffer, std::size_t size) -> std::optional<std::size_t> {
        ssize_t got = ReadSome(file.value, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        error = errno;
        return std::nullopt;
    };
    std::optional<ItemDigests> digests = ComputeDigests(read, hash_code::kSha256, hash_code::kNone);
    if (!digests || digests->primary.empty()) {
        why = error != 0 ? std::strerror(error) : "it cannot be hashed";
        return std::nullopt;
    }
    return HexText(digests->primary);
}

void ScriptHashes::Before(const std::string& configPath) {
    // Cleared before the list is read, so a second call without a readable list leaves no entries
    // from the first.
    entries_.clear();
    std::string why;
    std::optional<std::vector<std::uint8_t>> config = ReadWhole(configPath, why);
    // Quillon runs no script without a list it can read.
    if (!config) return;
    std::error_code problem;
    std::string start = std::filesystem::current_path(problem).string();
    std::vector<std::u16string> listed = PythonCfgEntries(*config);
    std::vector<std::optional<std::string>> files = ScriptFiles(listed, start);
    for (std::size_t index = 0; index < listed.size(); ++index) {
        Entry entry;
        entry.path = ToUtf8(listed[index]);
        entry.file = files[index];
        // A failed hash leaves sha256 empty and the reason in why; After then reports that reason
        // without trying the file again.
        if (entry.file) entry.sha256 = FileSha256(*entry.file, entry.why);
        entries_.push_back(std::move(entry));
    }
}

// Each record ends up with either a hash or a note. The paths found by Before are used again, not
// worked out anew, so a change of the current directory in between does not lead to other files.
std::vector<ScriptRecord> ScriptHashes::After() const {
    std::vector<ScriptRecord> records;
    for (const Entry& entry : entries_) {
        ScriptRecord record{entry.path, entry.file, std::nullopt, std::nullopt};
        if (!entry.file) {
            record.note = "folder entry";
        } else if (!entry.sha256) {
            record.note = "could not be read: " + entry.why;
        } else {
            std::string why;
            std::optional<std::string> now = FileSha256(*entry.file, why);
            if (!now) {
                record.note = "could not be read: " + why;
            } else if (*now != *entry.sha256) {
                record.note = "changed while the run imported it";
            } else {
                record.sha256 = now;
            }
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace xthost
