#include "extension/entry_point_call.h"

#include <memory>

#include "extension/hit_text.h"

namespace extension {

EntryPointCall::EntryPointCall(const char* entryPoint, std::initializer_list<EntryPointArgument> arguments)
    : entryPoint_(entryPoint) {
    for (const EntryPointArgument& argument : arguments) {
        if (count_ == kMostArguments) break;
        std::construct_at(&slots_.arguments[count_++], argument);
    }
}

VellCPString EntryPointCall::Suffix() const {
    VellCPString suffix(".");
    suffix.Append(VellCPString(entryPoint_));
    suffix.Append(VellCPString("("));
    bool first = true;
    for (const EntryPointArgument& argument : Arguments()) {
        if (!first) suffix.Append(VellCPString(", "));
        first = false;
        if (const auto* number = std::get_if<std::int64_t>(&argument)) {
            suffix.Append(VellCPString(*number));
            continue;
        }
        const HitText& text = *std::get_if<HitText>(&argument);
        suffix.Append(VellCPString("'"));
        suffix.Append(HitTextLiteralBody(text.bytes, text.length));
        suffix.Append(VellCPString("'"));
    }
    suffix.Append(VellCPString(")"));
    return suffix;
}

EntryPointCall SearchHitCall(const SearchHitInfo& hit) {
    return EntryPointCall("XT_ProcessSearchHit",
                          {std::int64_t{hit.recordSize}, std::int64_t{hit.itemId}, hit.relativeOffset,
                           hit.absoluteOffset, HitText{hit.hitText, hit.length},
                           std::int64_t{hit.searchTermId}, std::int64_t{hit.length}, std::int64_t{hit.codePage},
                           std::int64_t{hit.flags}});
}

}  // namespace extension
