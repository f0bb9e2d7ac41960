/*
 * Owns the bytes of a text and keeps its storage, byte length, code page and unit width in step.
 * The text pointer refers to the inline buffer or to an owned heap block, and is null once a move
 * has taken that block. Assign and AppendDirect make room, copy the bytes, set the fields and only
 * then write the terminator, whose place and size come from those fields. Append joins texts of
 * one code page directly and brings differing ones to UTF-16 on copies first.
 */
#include "text/vell_cp_string.h"

#include <cstring>
#include <utility>

#include "text/code_unit.h"
#include "text/heap_block.h"

namespace {

constexpr const char* kClassName = "VellCPString";

// The text of an object whose storage was taken over: no bytes, only a
// terminator of any width.
constexpr char kNoText[4] = {};
const char* BytesOf(const char* text) noexcept { return text != nullptr ? text : kNoText; }

// Whether byteCount bytes and a terminator of `width` bytes leave room in a
// storage of `capacity` bytes (byteCount + width < capacity, without overflow).
bool Fits(std::uint64_t byteCount, std::uint64_t width, std::uint64_t capacity) noexcept {
    // With capacity 32 and width 1, 30 bytes fit but 31 do not: the sum must stay below the
    // capacity, not reach it. A capacity of 0 fits nothing, so a text whose block was moved away
    // gets a new one.
    return byteCount < capacity && width < capacity - byteCount;
}

// The cast matters where char is signed: 0x82 would be negative there and pass as ASCII.
bool IsAsciiByte(char byte) noexcept { return static_cast<unsigned char>(byte) < 0x80; }

// Growth: twice the request plus one unit.
std::uint64_t GrownSize(std::uint64_t byteCount, std::uint64_t width) {
    // 40 bytes of UTF-16 ask for 2 x 40 + 2 = 82 bytes.
    return text_heap::Add(width, text_heap::Multiply(2, byteCount));
}

}  // namespace

std::uint64_t CharWidthOf(std::uint16_t codePage) noexcept {
    switch (codePage) {
    case codepage::kUtf16:
    case codepage::kUtf16BigEndian:
        return 2;
    case codepage::kUtf32:
        return 4;
    default:
        return 1;
    }
}

VellCPString::VellCPString() noexcept
    : VirtualClass(kClassName),
      text_(inline_),
      inline_{},
      byteLength_(0),
      capacity_(kInlineSize),
      charWidth_(1),
      codePage_(codepage::kAscii) {}

// The default constructor runs first, so Assign finds a valid empty text, and the destructor still
// runs if Assign throws.
VellCPString::VellCPString(const void* text, std::uint16_t codePage) : VellCPString() {
    std::uint64_t byteCount = 0;
    if (text != nullptr) {
        const auto* bytes = static_cast<const char*>(text);
        if (codePage == codepage::kUtf16 || codePage == codepage::kUtf16BigEndian) {
            while (code_unit::Load16(bytes + byteCount) != 0) byteCount += 2;
        } else {
            byteCount = std::strlen(bytes);
        }
    }
    Assign(text, byteCount, codePage);
}

VellCPString::VellCPString(const VellCPString& other) : VellCPString() { CopyTextOf(other); }

// The delegated constructor points text_ at the inline buffer, so the assignment finds no block to
// release.
VellCPString::VellCPString(VellCPString&& other) noexcept : VellCPString() { *this = std::move(other); }

VellCPString& VellCPString::operator=(const VellCPString& other) {
    // The copy is made before this text changes, so a failed allocation leaves it intact and
    // self-assignment works. The capacity comes from the copy too: room gained earlier through
    // Reserve is not kept.
    VellCPString copy(other);
    *this = std::move(copy);
    return *this;
}

VellCPString& VellCPString::operator=(VellCPString&& other) noexcept {
    if (this == &other) return *this;
    if (text_ != inline_ && text_ != nullptr) text_heap::Release(text_);
    codePage_ = other.codePage_;
    charWidth_ = other.charWidth_;
    byteLength_ = other.byteLength_;
    capacity_ = other.capacity_;
    // Inline bytes cannot change owner, so they are copied with their terminator and the source
    // keeps its text. A heap block is handed over instead, leaving the source with null, length 0
    // and capacity 0 but its old code page and width.
    if (other.text_ == other.inline_) {
        std::memcpy(inline_, other.inline_, byteLength_ + charWidth_);
        text_ = inline_;
    } else {
        text_ = std::exchange(other.text_, nullptr);
        other.byteLength_ = 0;
        other.capacity_ = 0;
    }
    return *this;
}

VellCPString::~VellCPString() {
    if (text_ != inline_ && text_ != nullptr) text_heap::Release(text_);
    text_ = nullptr;
    byteLength_ = 0;
    capacity_ = 0;
    charWidth_ = 0;
}

void VellCPString::Grow(std::uint64_t byteCount, std::uint64_t width, std::uint64_t keep) {
    if (Fits(byteCount, width, capacity_)) return;
    const std::uint64_t size = GrownSize(byteCount, width);
    // The new block is filled before AdoptBlock releases the old one, which is where the kept
    // bytes come from.
    char* block = text_heap::Allocate(size);
    if (keep != 0) std::memcpy(block, text_, keep);
    AdoptBlock(block, size);
}

// Takes ownership of `block`. Length and terminator are left to the caller, who must have copied
// whatever is still needed from the old storage.
void VellCPString::AdoptBlock(char* block, std::uint64_t size) noexcept {
    if (text_ != inline_ && text_ != nullptr) text_heap::Release(text_);
    text_ = block;
    capacity_ = size;
}

void VellCPString::AdoptConverted(char* block, std::uint64_t size, std::uint16_t codePage,
                                  std::uint64_t byteLength) noexcept {
    // The block needs room for byteLength bytes plus one unit of the new code page, because the
    // terminator is written with the new width.
    AdoptBlock(block, size);
    codePage_ = codePage;
    charWidth_ = CharWidthOf(codePage);
    byteLength_ = byteLength;
    WriteTerminator();
}

void VellCPString::CopyTextOf(const VellCPString& other) {
    const std::uint64_t width = other.charWidth_;
    // Nothing is kept, since the old text is about to be overwritten. The width is the other's, as
    // its terminator is copied along with its bytes.
    Grow(other.byteLength_, width, 0);
    std::memcpy(text_, BytesOf(other.text_), other.byteLength_ + width);
    codePage_ = other.codePage_;
    charWidth_ = width;
    byteLength_ = other.byteLength_;
}

void VellCPString::WriteTerminator() noexcept { std::memset(text_ + byteLength_, 0, charWidth_); }

void VellCPString::Relabel(std::uint16_t codePage) {
    const std::uint64_t width = CharWidthOf(codePage);
    // A heap block can be too small even for a terminator: Reserve(0) on a moved-from text of
    // width 1 allocates one byte, while UTF-16 needs two. Allocating before the fields change
    // keeps the old state if it fails.
    if (text_ == nullptr || capacity_ < width) AdoptBlock(text_heap::Allocate(width), width);
    codePage_ = codePage;
    charWidth_ = width;
    byteLength_ = 0;
    WriteTerminator();
}

void VellCPString::Reserve(std::uint64_t byteCount) {
    // After a move there are no bytes to keep, not even a terminator, so one is written into the
    // new block.
    if (text_ == nullptr) {
        Grow(byteCount, charWidth_, 0);
        WriteTerminator();
        return;
    }
    // The terminator is kept as well. A byteCount below the current length always fits and changes
    // nothing, so this never cuts the text.
    Grow(byteCount, charWidth_, byteLength_ + charWidth_);
}

void VellCPString::Assign(const void* bytes, std::uint64_t byteCount, std::uint16_t codePage) {
    const std::uint64_t width = CharWidthOf(codePage);
    // The terminator is counted here and again in Fits, so Assign leaves the inline buffer earlier
    // than Grow does: at width 1 it holds 29 bytes inline, Grow 30.
    const std::uint64_t request = text_heap::Add(byteCount, width);
    if (Fits(request, width, capacity_)) {
        // The bytes may be part of this very text.
        if (byteCount != 0) std::memmove(text_, bytes, byteCount);
    } else {
        // Copied before the old block goes, for the same reason.
        const std::uint64_t size = GrownSize(request, width);
        char* block = text_heap::Allocate(size);
        if (byteCount != 0) std::memcpy(block, bytes, byteCount);
        AdoptBlock(block, size);
    }
    codePage_ = codePage;
    charWidth_ = width;
    byteLength_ = byteCount;
    WriteTerminator();
}

void VellCPString::Append(const VellCPString& other) {
    // Appending an empty text to itself ends here, as CopyTextOf would otherwise copy a buffer
    // onto itself.
    if (this == &other && byteLength_ == 0) return;
    if (byteLength_ == 0) {
        // An empty receiver becomes a copy of the other, whatever its code page was.
        CopyTextOf(other);
        return;
    }
    if (codePage_ == other.codePage_) {
        // When a text is appended to itself, Grow may replace the block, so other.text_ is read
        // only afterwards. The copied range then includes the old terminator, exactly where the
        // copy begins, hence the overlap-proof memmove.
        const std::uint64_t otherLength = other.byteLength_;
        const std::uint64_t total = text_heap::Add(byteLength_, otherLength);
        Grow(total, charWidth_, byteLength_ + charWidth_);
        // The other may be this very text.
        std::memmove(text_ + byteLength_, BytesOf(other.text_), otherLength + charWidth_);
        byteLength_ = total;
        return;
    }
    if (codePage_ == codepage::kUtf16) {
        // The other is const, so a copy is converted. The nested call then finds equal code pages
        // and goes no deeper.
        VellCPString converted(other);
        converted.ConvertTo(codepage::kUtf16);
        Append(converted);
        return;
    }
    // Joined on a copy, so that a failed allocation leaves this text as it was.
    VellCPString joined(*this);
    joined.ConvertTo(codepage::kUtf16);
    joined.Append(other);
    *this = std::move(joined);
}

VellCPString operator+(const VellCPString& left, const VellCPString& right) {
    VellCPString joined(left);
    joined.Append(right);
    return joined;
}

void VellCPString::AppendDirect(const void* character, std::uint64_t size, std::uint16_t codePage) {
    const std::uint64_t width = CharWidthOf(codePage);
    const std::uint64_t total = text_heap::Add(byteLength_, size);
    // The old terminator is not kept, as the new character overwrites it.
    Grow(total, width, byteLength_);
    std::memcpy(text_ + byteLength_, character, size);
    codePage_ = codePage;
    charWidth_ = width;
    byteLength_ = total;
    WriteTerminator();
}

void VellCPString::AppendChar(const char* character) {
    if (character == nullptr) {
        if (byteLength_ == 0) Relabel(codepage::kAscii);
        return;
    }
    // An empty text takes code page 437 here, whatever it had before.
    if (byteLength_ == 0) {
        AppendDirect(character, 1, codepage::kAscii);
    } else if (codePage_ == codepage::kAscii || (codePage_ == codepage::kUtf8 && IsAsciiByte(*character))) {
        AppendDirect(character, 1, codePage_);
    } else if (codePage_ == codepage::kUtf8) {
        // A character of code page 437 beyond ASCII joins UTF-8 text as its UTF-8 form.
        VellCPString single;
        // Converting first keeps the receiver in UTF-8; appending the 437 text directly would turn
        // it into UTF-16. Byte 0x82, for example, is added as C3 A9.
        single.Assign(character, 1, codepage::kAscii);
        single.ConvertTo(codepage::kUtf8);
        Append(single);
    } else {
        VellCPString single;
        single.Assign(character, 1, codepage::kAscii);
        Append(single);
    }
}

void VellCPString::AppendChar(const char16_t* unit) {
    // With only two bytes offered, a high surrogate lacks its partner and gets size 0, while a
    // lone low surrogate gets 2 and is appended.
    const std::uint64_t size = CharSize(unit, codepage::kUtf16, 2);
    if (size == 0) {
        if (byteLength_ == 0) Relabel(codepage::kUtf16);
        return;
    }
    if (byteLength_ == 0 || codePage_ == codepage::kUtf16) {
        AppendDirect(unit, size, codepage::kUtf16);
    } else {
        VellCPString single;
        single.Assign(unit, size, codepage::kUtf16);
        Append(single);
    }
}

void VellCPString::Truncate(std::uint64_t byteLength) {
    // Lengthening would expose bytes that were never written.
    if (text_ == nullptr || byteLength > byteLength_) return;
    // The storage and capacity stay as they are; only the end moves.
    byteLength_ = byteLength;
    WriteTerminator();
}
