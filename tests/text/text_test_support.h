// Building and reading VellCPString values in tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "text/vell_cp_string.h"

namespace text_test {

// The text's bytes (without the terminator).
std::string Bytes(const VellCPString& text);
// The text's UTF-16 units (without the terminator).
std::u16string Units(const VellCPString& text);
// The terminator's bytes: as many as the character width.
std::string Terminator(const VellCPString& text);

VellCPString Text(const std::string& bytes, std::uint16_t codePage = codepage::kAscii);
VellCPString Utf16(const std::u16string& units);

// Bytes as hexadecimal pairs ("C3A9"), units as groups of four ("D83D_DE00"),
// for the names of test cases.
std::string Hex(std::string_view bytes);
std::string Hex(std::u16string_view units);

// What an operation that failed must leave as it was.
struct Snapshot {
    std::string bytes;
    std::uint16_t codePage;
    std::uint64_t width;
    std::uint64_t capacity;
    const char* storage;

    explicit Snapshot(const VellCPString& text)
        : bytes(Bytes(text)),
          codePage(text.CodePage()),
          width(text.CharWidth()),
          capacity(text.Capacity()),
          storage(text.Text()) {}
    bool operator==(const Snapshot&) const = default;
};

// Makes the process heap fail after `successes` more allocations, for as long
// as it lives (the stand-in's heap only).
class HeapFailure {
public:
    explicit HeapFailure(long long successes);
    HeapFailure(const HeapFailure&) = delete;
    HeapFailure& operator=(const HeapFailure&) = delete;
    ~HeapFailure();
};

}  // namespace text_test
