/*
 * Streams JSON to a file, deriving commas, line breaks and indentation from a stack of open
 * containers. Keys and values pass through BeforeValue, which writes the separator the innermost
 * container needs; Key sets afterKey_ so that its value gets none. Callers must pair each Begin
 * with its End and follow each key with one value.
 */
#include "xthost/run/json_writer.h"

#include "platform/utf.h"

namespace xthost {
namespace {

bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\'; }

// Bytes from 0x80 up pass unchanged, so the input must already be valid UTF-8; JsonQuoted sees to
// that.
void AppendEscaped(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        if (!NeedsEscape(byte)) {
            out.push_back(c);
            continue;
        }
        out.push_back('\\');
        switch (byte) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '\n': out.push_back('n'); break;
            case '\t': out.push_back('t'); break;
            case '\r': out.push_back('r'); break;
            case '\b': out.push_back('b'); break;
            case '\f': out.push_back('f'); break;
            default:
                out.append("u00");
                out.push_back(kHex[byte >> 4]);
                out.push_back(kHex[byte & 0xF]);
        }
    }
}

}  // namespace

std::string JsonQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    bool invalid = false;
    std::u16string units = platform::DecodeUtf8(text, &invalid);
    // Text that decoded cleanly is written from its own bytes; otherwise the decoded units, with
    // their replacement characters, are encoded again.
    if (invalid) {
        AppendEscaped(out, platform::EncodeUtf8(units));
    } else {
        AppendEscaped(out, text);
    }
    out.push_back('"');
    return out;
}

JsonWriter::JsonWriter(std::FILE* out, int depth) : out_(out), baseDepth_(depth) {}

// A failed write is not reported here; it sets the stream's error flag, which Good reads.
void JsonWriter::Put(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), out_); }

void JsonWriter::NewLine(int depth) {
    Put("\n");
    Put(std::string(static_cast<std::size_t>(depth) * 2, ' '));
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A value outside any container gets no separator and no line break.
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (!level.empty) Put(level.inline_ ? ", " : ",");
    // Depth() counts the open container itself, so members of an outermost object at base depth 0
    // are indented by two spaces.
    if (!level.inline_) NewLine(Depth());
    level.empty = false;
}

void JsonWriter::Open(char bracket, bool array, bool inline_) {
    // Must come before the push, since it writes the parent's separator and marks the parent as
    // not empty.
    BeforeValue();
    Put(std::string_view(&bracket, 1));
    // Inside an inline container everything stays on its line.
    bool onOneLine = inline_ || (!levels_.empty() && levels_.back().inline_);
    levels_.push_back(Level{array, onOneLine});
}

void JsonWriter::Close(char bracket) {
    if (levels_.empty()) return;
    Level level = levels_.back();
    levels_.pop_back();
    // After the pop Depth() is that of the container itself, so the bracket lines up with the line
    // that opened it. An empty container stays on one line, as {}.
    if (!level.empty && !level.inline_) NewLine(Depth());
    Put(std::string_view(&bracket, 1));
}

void JsonWriter::BeginObject(bool inline_) { Open('{', false, inline_); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray(bool inline_) { Open('[', true, inline_); }
void JsonWriter::EndArray() { Close(']'); }

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeforeValue();
    Put(JsonQuoted(name));
    Put(": ");
    afterKey_ = true;
    return *this;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    Put(JsonQuoted(text));
}

void JsonWriter::Number(std::int64_t value) {
    BeforeValue();
    Put(std::to_string(value));
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    Put(value ? "true" : "false");
}

void JsonWriter::Null() {
    BeforeValue();
    Put("null");
}

void JsonWriter::OptionalString(std::string_view name, const std::string* text) {
    Key(name);
    if (text != nullptr) {
        String(*text);
    } else {
        Null();
    }
}

// Pushes an array level without writing a bracket. If the other writer's Depth() is 2 inside its
// array, this one is built with 1 and reaches 2 here, so the elements are indented alike.
void JsonWriter::BeginElements() { levels_.push_back(Level{true, false}); }

void JsonWriter::ArrayOfWritten(std::FILE* elements, bool any) {
    // Acts only directly inside an array that has no elements yet, because the copied bytes bring
    // no leading comma.
    if (levels_.empty() || !levels_.back().array || !levels_.back().empty) return;
    // A stream needs a flush or a seek between writing and reading; `elements` must be open for
    // both.
    std::fflush(elements);
    std::rewind(elements);
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, elements)) > 0) Put(std::string_view(buffer, got));
    // Good looks at the error flag of out_ only, so a read error on `elements` is kept apart.
    if (std::ferror(elements) != 0) failed_ = true;
    // Makes Close put the bracket on a line of its own, and a further value start with a comma.
    levels_.back().empty = !any;
}

}  // namespace xthost
