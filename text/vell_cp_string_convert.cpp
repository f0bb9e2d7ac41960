// ConvertTo: 437, UTF-8 and UTF-16 by the library's own loops, every other
// pair through UTF-16 with the Windows conversion functions.
#include <climits>

#include "platform/win32.h"
#include "text/code_unit.h"
#include "text/heap_block.h"
#include "text/utf8_codec.h"
#include "text/vell_cp_string.h"

namespace {

bool IsAscii(const char* bytes, std::uint64_t count) noexcept {
    for (std::uint64_t i = 0; i < count; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace

void VellCPString::ConvertTo(std::uint16_t codePage) {
    if (codePage == codePage_) return;
    if (byteLength_ == 0) {
        Relabel(codePage);
    } else if (codePage_ == codepage::kAscii && !IsAscii(text_, byteLength_)) {
        // The characters of code page 437 beyond ASCII are Windows' to know.
        ConvertThroughWindows(codePage);
    } else if (codePage_ == codepage::kAscii && codePage == codepage::kUtf8) {
        // ASCII is UTF-8 as it stands.
        codePage_ = codepage::kUtf8;
    } else if (codePage_ == codepage::kAscii && codePage == codepage::kUtf16) {
        WidenAsciiToUtf16();
    } else if (codePage_ == codepage::kUtf8 && codePage == codepage::kUtf16) {
        DecodeUtf8ToUtf16();
    } else if (codePage_ == codepage::kUtf16 && codePage == codepage::kUtf8) {
        EncodeUtf16ToUtf8();
    } else {
        ConvertThroughWindows(codePage);
    }
}

void VellCPString::WidenAsciiToUtf16() {
    // ASCII: each byte becomes the unit of the same value.
    const std::uint64_t units = byteLength_;
    const std::uint64_t size = text_heap::Add(text_heap::Multiply(2, units), 2);
    char* block = text_heap::Allocate(size);
    for (std::uint64_t i = 0; i < units; ++i) {
        code_unit::Store16(block + 2 * i, static_cast<unsigned char>(text_[i]));
    }
    AdoptConverted(block, size, codepage::kUtf16, 2 * units);
}

void VellCPString::DecodeUtf8ToUtf16() {
    // No byte gives more than one unit.
    const std::uint64_t size = text_heap::Add(text_heap::Multiply(2, byteLength_), 2);
    char* block = text_heap::Allocate(size);
    const std::uint64_t units = utf8::Decode(reinterpret_cast<const unsigned char*>(text_), byteLength_,
                                             reinterpret_cast<unsigned char*>(block));
    AdoptConverted(block, size, codepage::kUtf16, 2 * units);
}

void VellCPString::EncodeUtf16ToUtf8() {
    // No unit gives more than three bytes.
    const std::uint64_t units = byteLength_ / 2;
    const std::uint64_t size = text_heap::Add(text_heap::Multiply(3, units), 1);
    char* block = text_heap::Allocate(size);
    const std::uint64_t bytes = utf8::Encode(reinterpret_cast<const unsigned char*>(text_), units,
                                             reinterpret_cast<unsigned char*>(block));
    AdoptConverted(block, size, codepage::kUtf8, bytes);
}

void VellCPString::ConvertThroughWindows(std::uint16_t codePage) {
    // A text that Windows cannot convert (or whose length it cannot take)
    // becomes the empty text in the target code page.
    if (codePage_ != codepage::kUtf16) {
        if (byteLength_ > INT_MAX) return Relabel(codePage);
        const int length = static_cast<int>(byteLength_);
        const int units = MultiByteToWideChar(codePage_, 0, text_, length, nullptr, 0);
        if (units <= 0) return Relabel(codePage);
        const std::uint64_t size = 2 * static_cast<std::uint64_t>(units) + 2;
        char* block = text_heap::Allocate(size);
        const int written = MultiByteToWideChar(codePage_, 0, text_, length, reinterpret_cast<LPWSTR>(block), units);
        if (written <= 0) {
            text_heap::Release(block);
            return Relabel(codePage);
        }
        AdoptConverted(block, size, codepage::kUtf16, 2 * static_cast<std::uint64_t>(written));
    }
    if (codePage == codepage::kUtf16) return;

    if (byteLength_ / 2 > INT_MAX) return Relabel(codePage);
    const int units = static_cast<int>(byteLength_ / 2);
    const auto* wide = reinterpret_cast<LPCWCH>(text_);
    const int bytes = WideCharToMultiByte(codePage, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return Relabel(codePage);
    const std::uint64_t size = static_cast<std::uint64_t>(bytes) + CharWidthOf(codePage);
    char* block = text_heap::Allocate(size);
    const int written = WideCharToMultiByte(codePage, 0, wide, units, block, bytes, nullptr, nullptr);
    if (written <= 0) {
        text_heap::Release(block);
        return Relabel(codePage);
    }
    AdoptConverted(block, size, codePage, static_cast<std::uint64_t>(written));
}
