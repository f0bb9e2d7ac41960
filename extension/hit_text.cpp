/*
 * Turns a record's hit text into the inside of a quoted Python literal and places it between the
 * two runs of numbers.
 */
#include "extension/hit_text.h"

#include "extension/call_suffix.h"

namespace extension {

VellCPString HitTextLiteralBody(const char* text, std::uint16_t length) {
    VellCPString body;
    if (text == nullptr) return body;
    for (std::uint16_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Stops at the first such byte rather than skipping it: ab, a line feed, then cd gives ab.
        if (byte < 0x20 || byte >= 0x80) break;
        if (byte == '\'') continue;
        if (byte == '\\') body.AppendChar(&text[i]);
        body.AppendChar(&text[i]);
    }
    return body;
}

VellCPString SearchHitSuffix(const SearchHitInfo& hit) {
    VellCPString suffix(".XT_ProcessSearchHit(");
    AppendArguments(suffix, {hit.recordSize, hit.itemId, hit.relativeOffset, hit.absoluteOffset});
    suffix.Append(VellCPString(", '"));
    suffix.Append(HitTextLiteralBody(hit.hitText, hit.length));
    suffix.Append(VellCPString("', "));
    // The length is the record's, even when the literal came out shorter.
    AppendArguments(suffix, {hit.searchTermId, hit.length, hit.codePage, hit.flags});
    suffix.Append(VellCPString(")"));
    return suffix;
}

}  // namespace extension
