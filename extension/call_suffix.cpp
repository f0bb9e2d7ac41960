/*
 * Builds call text by appending in order, the number list being a step that callers can also use
 * alone.
 */
#include "extension/call_suffix.h"

namespace extension {

void AppendArguments(VellCPString& suffix, std::initializer_list<std::int64_t> arguments) {
    bool first = true;
    for (const std::int64_t argument : arguments) {
        // No separator goes before the first argument, so an empty list adds nothing.
        if (!first) suffix.Append(VellCPString(", "));
        suffix.Append(VellCPString(argument));
        first = false;
    }
}

VellCPString CallSuffix(const char* entryPoint, std::initializer_list<std::int64_t> arguments) {
    VellCPString suffix(".");
    suffix.Append(VellCPString(entryPoint));
    suffix.Append(VellCPString("("));
    AppendArguments(suffix, arguments);
    suffix.Append(VellCPString(")"));
    return suffix;
}

}  // namespace extension
