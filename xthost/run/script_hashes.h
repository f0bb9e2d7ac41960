// The scripts a run imported, as the results file traces them: the entries
// of the Python.cfg that the X-Tension reads (Quillon reads the one in the
// host's folder: the run folder's, or xthost's own), each script's SHA-256
// as it was when the run imported it. Quillon imports every script during
// XT_Init, so each file is hashed just before XT_Init and again just after;
// a file that differs between the two, or could not be read, has no hash
// but a note that says why. The file of an entry is found as Quillon finds
// it: Quillon enters each entry's folder (a folder entry, or the part of a
// script entry before its last separator), a relative one from the folder
// it is in, starting from the process's current directory, and imports a
// script there; a script entry without a folder ("tagging.py" after the
// folder entry that the file dialog writes) lies in the folder entered last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xthost {

struct ScriptRecord {
    std::string path;                   // as listed, in UTF-8
    std::optional<std::string> file;    // the file hashed; none for a folder entry
    std::optional<std::string> sha256;  // lowercase hex
    std::optional<std::string> note;    // why there is no hash
};

// Python.cfg's entries as Quillon reads them: UTF-16LE units (an odd last
// byte left out), entries each ended by a zero unit, up to the first empty
// entry or the end.
std::vector<std::u16string> PythonCfgEntries(const std::vector<std::uint8_t>& bytes);

// Whether an entry is a script (it ends in ".py", exactly); any other entry
// is a folder entry.
bool IsScriptEntry(const std::u16string& entry);

// The files of the list's script entries as Quillon finds them (above),
// from `start`, the current directory; none for a folder entry.
std::vector<std::optional<std::string>> ScriptFiles(const std::vector<std::u16string>& entries,
                                                     const std::string& start);

// A file's SHA-256 in lowercase hex, or nothing with the reason in `why`
// (only regular files are read: a FIFO would never end).
std::optional<std::string> FileSha256(const std::string& path, std::string& why);

class ScriptHashes {
public:
    // Reads the list in `configPath` (none: no scripts) and hashes the
    // scripts, found from the current directory; just before XT_Init.
    void Before(const std::string& configPath);
    // Hashes them again, just after XT_Init, and gives the records.
    std::vector<ScriptRecord> After() const;

private:
    struct Entry {
        std::string path;
        std::optional<std::string> file;  // a script's
        std::optional<std::string> sha256;
        std::string why;  // when it could not be read
    };
    std::vector<Entry> entries_;
};

}  // namespace xthost
