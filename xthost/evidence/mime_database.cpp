/*
 * Builds lookup tables from four text files and answers which types an extension stands for and
 * whether one type is a kind of another. The constructor runs the readers in a fixed order,
 * because they store names through Canonical, which needs the aliases already loaded. Lookups only
 * read the finished tables, so a database does not change once it is built. Related accepts names
 * in any form, while IsKindOf compares them exactly as given.
 */
#include "xthost/evidence/mime_database.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace xthost {
namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F may have.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsComment(const std::string& line) { return line.empty() || line[0] == '#'; }

}  // namespace

// Built on the first call and kept until the program ends. A stream that failed to open yields no
// lines, so its table simply stays empty.
const MimeDatabase& MimeDatabase::System() {
    static const MimeDatabase database = [] {
        std::ifstream globs2("/usr/share/mime/globs2");
        std::ifstream aliases("/usr/share/mime/aliases");
        std::ifstream subclasses("/usr/share/mime/subclasses");
        std::ifstream mimeTypes("/etc/mime.types");
        return MimeDatabase(globs2, aliases, subclasses, mimeTypes);
    }();
    return database;
}

MimeDatabase::MimeDatabase(std::istream& globs2, std::istream& aliases, std::istream& subclasses,
                           std::istream& mimeTypes) {
    // Aliases first: every other name is kept under its canonical form.
    ReadAliases(aliases);
    ReadGlobs2(globs2);
    ReadSubclasses(subclasses);
    ReadMimeTypes(mimeTypes);
}

// "weight:type:glob[:flags]"; only globs of the form "*.extension" name an
// extension (not "README*", nor "*.tar.gz", whose last part is the one a
// name's extension is compared with).
void MimeDatabase::ReadGlobs2(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        if (IsComment(line)) continue;
        const std::size_t first = line.find(':');
        // When the first colon is missing, the search starts at npos and finds nothing either, so
        // the next line rejects both cases.
        const std::size_t second = line.find(':', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string type = line.substr(first + 1, second - first - 1);
        std::string glob = line.substr(second + 1);
        // Drops the optional flags: "50:text/x-csrc:*.c:cs" leaves the glob "*.c". Without a
        // further colon, find gives npos and substr keeps everything.
        glob = glob.substr(0, glob.find(':'));
        // Three characters are the least that leave an extension after "*.".
        if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0) continue;
        std::string extension = glob.substr(2);
        if (extension.find_first_of("*?[].") != std::string::npos) continue;
        AddExtension(extension, type);
    }
}

void MimeDatabase::ReadAliases(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string alias;
        std::string canonical;
        if (words >> alias >> canonical) {
            // An alias named twice keeps the last canonical name read.
            aliases_[alias] = canonical;
            known_.insert(canonical);
        }
    }
}

void MimeDatabase::ReadSubclasses(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string child;
        std::string parent;
        if (words >> child >> parent) {
            // Both names are made canonical before they are stored, since the walk in IsKindOf
            // looks parents up by exact name.
            child = Canonical(child);
            parent = Canonical(parent);
            parents_[child].push_back(parent);
            known_.insert(child);
            known_.insert(parent);
        }
    }
}

// "type extension..." per line.
void MimeDatabase::ReadMimeTypes(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        if (IsComment(line)) continue;
        std::istringstream words(line);
        std::string type;
        if (!(words >> type)) continue;
        // A type listed without extensions still counts as known.
        known_.insert(Canonical(type));
        std::string extension;
        while (words >> extension) AddExtension(extension, type);
    }
}

// Adds to what other files gave: an extension named by both globs2 and mime.types keeps the types
// of both, and the set drops duplicates.
void MimeDatabase::AddExtension(std::string extension, const std::string& type) {
    const std::string canonical = Canonical(type);
    byExtension_[Lower(std::move(extension))].insert(canonical);
    known_.insert(canonical);
}

// Looks up one alias step only. A name without an alias comes back in lower case, whether or not
// the database knows it.
std::string MimeDatabase::Canonical(const std::string& type) const {
    const std::string lower = Lower(type);
    auto alias = aliases_.find(lower);
    return alias != aliases_.end() ? alias->second : lower;
}

// The extension is given without its dot. The empty set is static so that the returned reference
// stays valid when nothing is found.
const std::set<std::string>& MimeDatabase::TypesOfExtension(const std::string& extension) const {
    static const std::set<std::string> kNone;
    auto types = byExtension_.find(Lower(extension));
    return types != byExtension_.end() ? types->second : kNone;
}

bool MimeDatabase::Knows(const std::string& type) const { return known_.count(Canonical(type)) != 0; }

// Walks up from `type` through all parents, depth first. For "text/x-csrc" and "text/plain" the
// walk succeeds even without a listed parent, because the text rule below adds "text/plain".
bool MimeDatabase::IsKindOf(const std::string& type, const std::string& ancestor) const {
    if (type == ancestor) return true;
    // Most types are of no other kind: asked for every item, so answered
    // without building the walk.
    if (parents_.find(type) == parents_.end() && type.compare(0, 5, "text/") != 0) return false;
    std::vector<std::string> pending{type};
    std::set<std::string> seen;
    while (!pending.empty()) {
        std::string current = pending.back();
        pending.pop_back();
        if (current == ancestor) return true;
        // A type reached by two paths is expanded once, and a cycle among the parents cannot keep
        // the walk going.
        if (!seen.insert(current).second) continue;
        auto parents = parents_.find(current);
        if (parents != parents_.end()) pending.insert(pending.end(), parents->second.begin(), parents->second.end());
        // The database's own rule: every text type is a kind of plain text.
        if (current.compare(0, 5, "text/") == 0 && current != "text/plain") pending.push_back("text/plain");
    }
    return false;
}

// Makes both names canonical first, as IsKindOf requires, then tries each as the ancestor of the
// other.
bool MimeDatabase::Related(const std::string& a, const std::string& b) const {
    const std::string first = Canonical(a);
    const std::string second = Canonical(b);
    return IsKindOf(first, second) || IsKindOf(second, first);
}

}  // namespace xthost
