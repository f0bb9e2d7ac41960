// The hit text of a search hit: the bytes the scripts receive, as a Python
// str and as the body of the string literal in apostrophes that the
// statement of the call holds.
#pragma once

#include <Python.h>

#include <cstdint>

#include "text/vell_cp_string.h"

namespace extension {

// Reads at most length bytes: a byte below 0x20 or from 0x80 ends the text,
// an apostrophe is dropped, every other byte is kept and passed to keep.
// Null or length 0 is empty.
template <typename Keep>
void ForEachHitTextByte(const char* text, std::uint16_t length, Keep&& keep) {
    if (text == nullptr) return;
    for (std::uint16_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x80) break;
        if (byte != '\'') keep(&text[i]);
    }
}

// The literal's body: the kept bytes with each backslash doubled, so that
// the literal's value is the kept bytes as they stand.
VellCPString HitTextLiteralBody(const char* text, std::uint16_t length);

// The kept bytes as a str: a new reference, or null with the error pending.
PyObject* HitTextValue(const char* text, std::uint16_t length);

}  // namespace extension
