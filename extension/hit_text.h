// The search-hit call: the hit text as the body of a Python string literal
// in apostrophes, and the suffix of the call that carries it.
#pragma once

#include <cstdint>

#include "extension/search_hit.h"
#include "text/vell_cp_string.h"

namespace extension {

// Reads at most length bytes: a byte below 0x20 or from 0x80 ends the text,
// an apostrophe is dropped, a backslash is doubled (so the script receives
// it as it stands), every other byte is kept. Null or length 0 is empty.
VellCPString HitTextLiteralBody(const char* text, std::uint16_t length);

// ".XT_ProcessSearchHit(" + the record's fields as number text, the hit text
// as a literal in apostrophes after the item offsets, + ")".
VellCPString SearchHitSuffix(const SearchHitInfo& hit);

}  // namespace extension
