// VellCPString: a text that carries the Windows code page of its bytes.
//
// Joining texts of different code pages yields UTF-16 (1200); 437 is the
// extension's own 8-bit text (plain ASCII), 65001 UTF-8. Short texts live in a
// 32-byte inline buffer; longer ones in an owned heap block that grows to
// twice the requested size plus one unit and never shrinks. The text is
// always followed by a terminator of one zero unit of its width.
#pragma once

#include <cstdint>

#include "text/virtual_class.h"

struct _object;
using PyObject = struct _object;

namespace codepage {
inline constexpr std::uint16_t kAscii = 437;
inline constexpr std::uint16_t kUtf16 = 1200;
inline constexpr std::uint16_t kUtf16BigEndian = 1201;
inline constexpr std::uint16_t kUtf32 = 12000;
inline constexpr std::uint16_t kUtf8 = 65001;
}  // namespace codepage

class VellCPString : public VirtualClass {
public:
    static constexpr std::uint64_t kInlineSize = 32;

    // The empty text in code page 437.
    VellCPString() noexcept;
    // A zero-terminated text: counted in 16-bit units for 1200 and 1201, in
    // bytes otherwise; null is the empty text.
    VellCPString(const void* text, std::uint16_t codePage);
    // An 8-bit literal in code page 437.
    VellCPString(const char* text) : VellCPString(text, codepage::kAscii) {}  // NOLINT(google-explicit-constructor)
    // Number text: the decimal form of a signed 64-bit value, code page 437.
    explicit VellCPString(std::int64_t number);
    // System message text: the Windows description of an error number, UTF-16
    // (empty UTF-16 when Windows has none).
    explicit VellCPString(std::uint32_t messageNumber);
    // Python text: a str (or str subclass) as UTF-16 up to its first NUL; the
    // empty 437 text otherwise, leaving the TypeError of the failed encoding
    // pending. A null object gives the empty text and touches no Python state.
    explicit VellCPString(PyObject* object);

    VellCPString(const VellCPString& other);
    VellCPString(VellCPString&& other) noexcept;
    VellCPString& operator=(const VellCPString& other);
    VellCPString& operator=(VellCPString&& other) noexcept;
    ~VellCPString() override;

    void Assign(const void* bytes, std::uint64_t byteCount, std::uint16_t codePage);
    void Reserve(std::uint64_t byteCount);
    void Append(const VellCPString& other);
    // Appends one code-page-437 character; null appends nothing.
    void AppendChar(const char* character);
    // Appends one UTF-16 unit; null or a high surrogate appends nothing.
    void AppendChar(const char16_t* unit);
    void ConvertTo(std::uint16_t codePage);
    bool Equals(const VellCPString& other) const;
    bool EndsWith(const VellCPString& suffix) const;
    std::uint64_t CharCount() const;
    static std::uint64_t CharSize(const void* character, std::uint16_t codePage, std::uint64_t bytesLeft);
    // byteLength must not exceed the current one and must lie on a character boundary.
    void Truncate(std::uint64_t byteLength);
    // Writes the text to standard output, without a line break.
    void Print() const;
    // Writes a UTF-16 copy of the text to the host's message window with
    // XWF_OutputMessage; the text itself keeps its code page.
    void SendToMessageWindow(std::uint32_t flags) const;

    const char* Text() const noexcept { return text_; }
    // The text as UTF-16 units; meaningful in code page 1200.
    const char16_t* Utf16() const noexcept { return reinterpret_cast<const char16_t*>(text_); }
    std::uint64_t ByteLength() const noexcept { return byteLength_; }
    std::uint64_t Capacity() const noexcept { return capacity_; }
    std::uint64_t CharWidth() const noexcept { return charWidth_; }
    std::uint16_t CodePage() const noexcept { return codePage_; }
    bool IsInline() const noexcept { return text_ == inline_; }
    bool IsEmpty() const noexcept { return byteLength_ == 0; }

    friend VellCPString operator+(const VellCPString& left, const VellCPString& right);

private:
    // Makes room for byteCount bytes and a terminator of `width` bytes. While
    // byteCount + width is less than the capacity nothing happens; otherwise
    // the first `keep` bytes of the text move to a new heap block of
    // width + 2 x byteCount bytes. Throws VellException, changing nothing,
    // when the block cannot be had.
    void Grow(std::uint64_t byteCount, std::uint64_t width, std::uint64_t keep);
    // Makes `block` of `size` bytes the storage, releasing the previous heap block.
    void AdoptBlock(char* block, std::uint64_t size) noexcept;
    // Makes `block` the storage of a converted text of `byteLength` bytes in
    // `codePage`, and writes its terminator.
    void AdoptConverted(char* block, std::uint64_t size, std::uint16_t codePage, std::uint64_t byteLength) noexcept;
    // Becomes a copy of the other's text, code page and width.
    void CopyTextOf(const VellCPString& other);
    // Empties the text and gives it another code page, keeping the storage.
    void Relabel(std::uint16_t codePage);
    // Appends `size` bytes holding one character of `codePage`, which is the
    // receiver's own code page (or the receiver is empty and takes it).
    void AppendDirect(const void* character, std::uint64_t size, std::uint16_t codePage);
    void WriteTerminator() noexcept;
    // The conversions of ConvertTo, each for a non-empty text.
    void WidenAsciiToUtf16();
    void DecodeUtf8ToUtf16();
    void EncodeUtf16ToUtf8();
    void ConvertThroughWindows(std::uint16_t codePage);

    char* text_;
    char inline_[kInlineSize];
    std::uint64_t byteLength_;
    std::uint64_t capacity_;
    std::uint64_t charWidth_;
    std::uint16_t codePage_;
};

// Bytes per code unit of a code page: 2 for 1200 and 1201, 4 for 12000, else 1.
std::uint64_t CharWidthOf(std::uint16_t codePage) noexcept;
