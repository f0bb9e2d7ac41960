// A small streaming JSON writer for the results file: values go to the file
// as they come, so that a run of millions of message lines never holds them
// all. Every string it writes is valid JSON in valid UTF-8, whatever bytes
// it is given (see JsonQuoted).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace xthost {

// `text` as a JSON string with its quotes. Control characters (U+0000 to
// U+001F) and DEL are escaped (\n, \t, \r, \b, \f, else \u00XX), as are `"`
// and `\`; every other character is written as UTF-8. Bytes that are not
// UTF-8 become U+FFFD, one for each maximal ill-formed part (a stray
// continuation byte, a cut-off sequence, an overlong form, an encoded
// surrogate, a value above U+10FFFF), so the same bytes always give the same
// text.
std::string JsonQuoted(std::string_view text);

class JsonWriter {
public:
    // Writes into `out` (not owned). `depth` is the nesting the first value
    // starts at, for values that are later placed inside another writer's.
    explicit JsonWriter(std::FILE* out, int depth = 0);

    // A container whose members go on lines of their own, or, `inline`, all
    // on one line (small records in a long array).
    void BeginObject(bool inline_ = false);
    void EndObject();
    void BeginArray(bool inline_ = false);
    void EndArray();
    // The member's name; its value follows.
    JsonWriter& Key(std::string_view name);

    void String(std::string_view text);
    void Number(std::int64_t value);
    void Bool(bool value);
    void Null();

    // A member whose value is text when given, else null.
    void OptionalString(std::string_view name, const std::string* text);

    // For a writer whose output is later placed with ArrayOfWritten: it
    // writes the elements of an array that is already open. Construct it with
    // the Depth() that the other writer has inside that array, less one.
    void BeginElements();
    // Places what such a writer wrote into `elements` (`any`: at least one
    // element) as the elements of the array just begun.
    void ArrayOfWritten(std::FILE* elements, bool any);

    int Depth() const { return static_cast<int>(levels_.size()) + baseDepth_; }
    // False once a write to the file has failed.
    bool Good() const { return !failed_ && std::ferror(out_) == 0; }

private:
    struct Level {
        bool array;
        bool inline_;
        bool empty = true;
    };
    void BeforeValue();
    void NewLine(int depth);
    void Put(std::string_view bytes);
    void Open(char bracket, bool array, bool inline_);
    void Close(char bracket);

    std::FILE* out_;
    int baseDepth_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
    bool failed_ = false;
};

}  // namespace xthost
