// The system's MIME database as far as file types need it: which types a
// name's extension stands for, and which types are kinds of others. Read
// from shared-mime-info's files (globs2, aliases, subclasses) and from
// media-types' /etc/mime.types, so that the host keeps no table of its own.
#pragma once

#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace xthost {

class MimeDatabase {
public:
    // The system's database; empty where its files are missing.
    static const MimeDatabase& System();

    // Reads the files' contents as given (any may be empty).
    MimeDatabase(std::istream& globs2, std::istream& aliases, std::istream& subclasses, std::istream& mimeTypes);

    // The types whose names end in ".extension" (in lower case); none for
    // an extension that no type claims.
    const std::set<std::string>& TypesOfExtension(const std::string& extension) const;
    // Whether the database names the type at all.
    bool Knows(const std::string& type) const;
    // Whether one type is the other or a kind of it (directly or in steps),
    // in either direction: CSV is a kind of plain text, DOCX of ZIP.
    bool Related(const std::string& a, const std::string& b) const;
    // Whether `type` is `ancestor` or a kind of it (directly or in steps);
    // both under their canonical names.
    bool IsKindOf(const std::string& type, const std::string& ancestor) const;
    // The type under its canonical name: libmagic's "text/x-c" is "text/x-csrc".
    std::string Canonical(const std::string& type) const;

private:
    void ReadGlobs2(std::istream& in);
    void ReadAliases(std::istream& in);
    void ReadSubclasses(std::istream& in);
    void ReadMimeTypes(std::istream& in);
    void AddExtension(std::string extension, const std::string& type);

    std::map<std::string, std::set<std::string>> byExtension_;
    std::map<std::string, std::string> aliases_;                // alias -> canonical
    std::map<std::string, std::vector<std::string>> parents_;  // canonical -> its direct parents
    std::set<std::string> known_;
};

}  // namespace xthost
