/*
 * Builds a search hit's call and writes any call as statement text, walking the argument slots in
 * order, so slot order is the script's parameter order.
 */
#include "extension/entry_point_call.h"

#include "extension/hit_text.h"

namespace extension {

VellCPString EntryPointCall::Suffix() const {
    VellCPString suffix(".");
    suffix.Append(VellCPString(EntryPointName(entryPoint_)));
    suffix.Append(VellCPString("("));
    bool first = true;
    for (const EntryPointArgument& argument : Arguments()) {
        if (!first) suffix.Append(VellCPString(", "));
        first = false;
        if (const auto* number = std::get_if<std::int64_t>(&argument)) {
            suffix.Append(VellCPString(*number));
            continue;
        }
        // An argument holds either a number or a hit text, so this pointer cannot be null here.
        const HitText& text = *std::get_if<HitText>(&argument);
        suffix.Append(VellCPString("'"));
        suffix.Append(HitTextLiteralBody(text.bytes, text.length));
        suffix.Append(VellCPString("'"));
    }
    suffix.Append(VellCPString(")"));
    return suffix;
}

EntryPointCall SearchHitCall(const SearchHitInfo& hit) {
    // The constructor accepts only exact std::int64_t or HitText, hence the widening. The length
    // goes in twice, as the text's read limit and as a number.
    return EntryPointCall(EntryPoint::kProcessSearchHit, std::int64_t{hit.recordSize}, std::int64_t{hit.itemId},
                          std::int64_t{hit.relativeOffset}, std::int64_t{hit.absoluteOffset},
                          HitText{hit.hitText, hit.length}, std::int64_t{hit.searchTermId},
                          std::int64_t{hit.length}, std::int64_t{hit.codePage}, std::int64_t{hit.flags});
}

}  // namespace extension
