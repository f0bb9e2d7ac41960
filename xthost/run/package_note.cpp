/*
 * Finds the packaging note of a loaded object by walking its program headers in memory, and parses
 * the note's JSON text into a name and a version. LoadedPackageNote has dl_iterate_phdr call
 * VisitObject for the loaded objects until one holds the address; the Search struct carries the
 * address in and the result out. VisitObject checks each note segment's alignment and bounds
 * before FindPackageNote walks its notes, and that function passes a matching description to
 * JsonReader. A failure at any stage yields an empty optional, and the strings returned are copies
 * that do not point into the object's image.
 */
#include "xthost/run/package_note.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>

namespace xthost {
namespace {

// A JSON reader just large enough for the note's text: the whole grammar is
// checked, nested values are skipped, only top-level strings are kept.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Goes through the members of the top-level object once. A "name" or "version" that is not a
    // string is still checked as a value but leaves its optional empty, so the final test refuses
    // the text.
    std::optional<PackageMetadata> Metadata() {
        SkipSpace();
        if (!Take('{')) return std::nullopt;
        std::optional<std::string> name, version;
        bool seenName = false, seenVersion = false;
        SkipSpace();
        if (!Take('}')) {
            do {
                SkipSpace();
                std::string key;
                if (!String(&key)) return std::nullopt;
                SkipSpace();
                if (!Take(':')) return std::nullopt;
                SkipSpace();
                bool isName = key == "name", isVersion = key == "version";
                // A member given twice says two things: neither is taken.
                if ((isName && seenName) || (isVersion && seenVersion)) return std::nullopt;
                // The flags record the key, not a usable value: a "name" of 1 followed by a "name"
                // of "x" is refused as a duplicate, although the first gave no string.
                seenName = seenName || isName;
                seenVersion = seenVersion || isVersion;
                if ((isName || isVersion) && Peek() == '"') {
                    std::string value;
                    if (!String(&value)) return std::nullopt;
                    (isName ? name : version) = std::move(value);
                } else if (!Value(1)) {
                    return std::nullopt;
                }
                SkipSpace();
            } while (Take(','));
            if (!Take('}')) return std::nullopt;
        }
        SkipSpace();
        // Anything left after the closing brace refuses the text. An empty version is refused too,
        // while an empty name passes.
        if (at_ != text_.size() || !name || !version || version->empty()) return std::nullopt;
        return PackageMetadata{std::move(*name), std::move(*version)};
    }

private:
    static constexpr int kDeepest = 32;
    static constexpr std::size_t kLongestString = 256;

    // The zero returned at the end matches no character that the callers test for, so a text that
    // stops short falls through to a failing Number or Take.
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool Take(char expected) {
        if (at_ >= text_.size() || text_[at_] != expected) return false;
        ++at_;
        return true;
    }
    bool TakeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    void SkipSpace() {
        while (at_ < text_.size() && std::string_view(" \t\n\r").find(text_[at_]) != std::string_view::npos) ++at_;
    }

    // Encodes one code point in one to four bytes, the lead byte taking the high bits and each
    // further byte six more. For example, 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC. String has
    // already joined or refused surrogates, so none arrives here.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Hex4(std::uint32_t& code) {
        // The subtraction cannot wrap, because at_ does not pass the end of the text.
        if (text_.size() - at_ < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[at_++];
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // A string, its escapes decoded into `out` (null: only checked). A
    // surrogate escape without its partner, a control character or a text
    // longer than any name or version is refused. Bytes that are not UTF-8
    // pass; the results file's writer replaces them.
    bool String(std::string* out) {
        if (!Take('"')) return false;
        std::string value;
        while (true) {
            if (at_ >= text_.size()) return false;
            char c = text_[at_++];
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                value += c;
            } else {
                if (at_ >= text_.size()) return false;
                char escape = text_[at_++];
                switch (escape) {
                    case '"': value += '"'; break;
                    case '\\': value += '\\'; break;
                    case '/': value += '/'; break;
                    case 'b': value += '\b'; break;
                    case 'f': value += '\f'; break;
                    case 'n': value += '\n'; break;
                    case 'r': value += '\r'; break;
                    case 't': value += '\t'; break;
                    case 'u': {
                        std::uint32_t code = 0;
                        if (!Hex4(code)) return false;
                        if (code >= 0xDC00 && code <= 0xDFFF) return false;
                        if (code >= 0xD800 && code <= 0xDBFF) {
                            std::uint32_t low = 0;
                            if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                            // Each half carries ten bits. For D83D and DE00 this is 0x10000 +
                            // 0xF400 + 0x200 = 0x1F600.
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        }
                        AppendUtf8(value, code);
                        break;
                    }
                    default: return false;
                }
            }
            // The limit counts decoded bytes, not characters or escapes: 256 pass and the 257th
            // refuses the whole text. It holds for keys and skipped strings as well.
            if (value.size() > kLongestString) return false;
        }
        if (out != nullptr) *out = std::move(value);
        return true;
    }

    bool Digits() {
        std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start;
    }

    // Takes the longest valid number and leaves the rest to the caller. In "01" it stops after the
    // zero, and the caller then fails on the "1" where it expects a comma or a closing bracket.
    bool Number() {
        Take('-');
        if (Take('0')) {
            // no further digits after a leading zero
        } else if (!Digits()) {
            return false;
        }
        if (Take('.') && !Digits()) return false;
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        return true;
    }

    // Any value, checked and skipped; `depth` bounds the nesting.
    bool Value(int depth) {
        // Members of the top-level object start at depth 1, so a value at depth 32 is still read
        // and one at 33 is refused. This bounds the recursion, whatever the text holds.
        if (depth > kDeepest) return false;
        char c = Peek();
        if (c == '"') return String(nullptr);
        if (c == '{' || c == '[') {
            char close = c == '{' ? '}' : ']';
            ++at_;
            SkipSpace();
            if (Take(close)) return true;
            do {
                SkipSpace();
                if (c == '{') {
                    if (!String(nullptr)) return false;
                    SkipSpace();
                    if (!Take(':')) return false;
                    SkipSpace();
                }
                if (!Value(depth + 1)) return false;
                SkipSpace();
            } while (Take(','));
            return Take(close);
        }
        if (c == 't') return TakeWord("true");
        if (c == 'f') return TakeWord("false");
        if (c == 'n') return TakeWord("null");
        return Number();
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Copying the bytes avoids reading them through a pointer of another type. The value is in the
// machine's own byte order.
std::uint32_t Word(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The offset `at` rounded up to `alignment`, or the end when that is past it.
std::size_t AlignedOrEnd(std::size_t at, std::size_t alignment, std::size_t end) {
    // The mask works for powers of two only, which the callers' 4 and 8 are. With alignment 4, 53
    // becomes 56 and 56 stays as it is.
    std::size_t aligned = (at + alignment - 1) & ~(alignment - 1);
    // The last note's padding may be cut off at the segment's end.
    return aligned > end ? end : aligned;
}

struct Search {
    std::uintptr_t address;
    std::optional<PackageMetadata> found;
};

// Whether [start, start + size) lies within a readable loaded segment of the
// object, in the part that the file fills.
bool WithinReadableLoad(const dl_phdr_info& info, ElfW(Addr) start, std::size_t size) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_R) == 0) continue;
        // Both tests subtract instead of adding start and size, so a huge size cannot wrap round
        // and pass. With p_vaddr 0x1000 and p_filesz 0x200, a start of 0x1100 leaves room for
        // 0x100 bytes. The addresses here are those of the headers, without the load offset
        // dlpi_addr.
        if (start >= segment.p_vaddr && start - segment.p_vaddr <= segment.p_filesz &&
            size <= segment.p_filesz - (start - segment.p_vaddr))
            return true;
    }
    return false;
}

bool HoldsAddress(const dl_phdr_info& info, std::uintptr_t address) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        std::uintptr_t start = info.dlpi_addr + segment.p_vaddr;
        // The memory size counts here, so an address in the zero-filled tail of a segment also
        // belongs to the object.
        if (address >= start && address - start < segment.p_memsz) return true;
    }
    return false;
}

int VisitObject(dl_phdr_info* info, std::size_t, void* data) {
    Search& search = *static_cast<Search*>(data);
    if (!HoldsAddress(*info, search.address)) return 0;
    for (int i = 0; i < info->dlpi_phnum && !search.found; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        // As the loader reads notes: 4-byte padding, or 8 for a segment
        // aligned to 8; any other alignment is not a note segment to trust.
        std::size_t alignment = segment.p_align <= 4 ? 4 : segment.p_align == 8 ? 8 : 0;
        // FindPackageNote counts padding from the segment's start, so that start must itself be
        // aligned.
        if (alignment == 0 || segment.p_vaddr % alignment != 0) continue;
        std::size_t size = segment.p_filesz < segment.p_memsz ? segment.p_filesz : segment.p_memsz;
        if (!WithinReadableLoad(*info, segment.p_vaddr, size)) continue;
        const auto* notes = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + segment.p_vaddr);
        search.found = FindPackageNote(notes, size, alignment);
    }
    // A nonzero result ends dl_iterate_phdr. The object was the right one even if it has no usable
    // note, so no other is tried.
    return 1;
}

}  // namespace

std::optional<PackageMetadata> ParsePackageJson(std::string_view json) { return JsonReader(json).Metadata(); }

std::optional<PackageMetadata> FindPackageNote(const std::uint8_t* notes, std::size_t size, std::size_t alignment) {
    if (notes == nullptr || (alignment != 4 && alignment != 8)) return std::nullopt;
    if (reinterpret_cast<std::uintptr_t>(notes) % alignment != 0) return std::nullopt;
    constexpr std::size_t kHeader = 12;  // name size, description size, type
    std::size_t at = 0;
    // at stays at or below size, which keeps this unsigned subtraction from wrapping; every step
    // below either checks the room left or is capped at size.
    while (size - at >= kHeader) {
        std::uint32_t nameSize = Word(notes + at);
        std::uint32_t descriptionSize = Word(notes + at + 4);
        std::uint32_t type = Word(notes + at + 8);
        at += kHeader;
        // The description, and the next note, start on the alignment
        // (counted from the segment's start, which is aligned).
        if (nameSize > size - at) return std::nullopt;
        const std::uint8_t* name = notes + at;
        // For a 4-byte name and a 37-byte description at offset 0, the name starts at 12, the
        // description at 16 and ends at 53, and the next note starts at 56.
        at = AlignedOrEnd(at + nameSize, alignment, size);
        // A size that overruns the segment ends the search, because the place of any later note
        // depends on it.
        if (descriptionSize > size - at) return std::nullopt;
        const std::uint8_t* description = notes + at;
        at = AlignedOrEnd(at + descriptionSize, alignment, size);
        // The four bytes compared include the zero that ends "FDO", which is why the name size
        // must be 4. Since at already points to the next note, continue moves on to it.
        if (type != kPackageNoteType || nameSize != 4 || std::memcmp(name, "FDO", 4) != 0) continue;
        // The text ends at its first zero byte, if it has one.
        std::string_view text(reinterpret_cast<const char*>(description), descriptionSize);
        text = text.substr(0, text.find('\0'));
        // A package note with unusable JSON does not end the search; a later one may still supply
        // the result.
        if (std::optional<PackageMetadata> metadata = ParsePackageJson(text)) return metadata;
    }
    return std::nullopt;
}

std::optional<PackageMetadata> LoadedPackageNote(const void* address) {
    Dl_info holder{};
    // dladdr gives 0 when no loaded object matches the address, and then the walk over the objects
    // is skipped.
    if (address == nullptr || dladdr(address, &holder) == 0 || holder.dli_fbase == nullptr) return std::nullopt;
    Search search{reinterpret_cast<std::uintptr_t>(address), std::nullopt};
    dl_iterate_phdr(&VisitObject, &search);
    return search.found;
}

std::optional<std::string> QuillonVersionOf(const void* address) {
    std::optional<PackageMetadata> metadata = LoadedPackageNote(address);
    // The name must match exactly, including case.
    if (!metadata || metadata->name != "Quillon") return std::nullopt;
    return metadata->version;
}

}  // namespace xthost
