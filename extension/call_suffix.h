// Call suffixes: the text after the module name in a call pass, such as
// ".XT_ProcessItem(17, 0)". Arguments are number text (decimal, a minus sign
// for negatives), separated by a comma and a blank; all of it code page 437.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "text/vell_cp_string.h"

namespace extension {

// Appends the arguments as number text, separated by ", ".
void AppendArguments(VellCPString& suffix, std::initializer_list<std::int64_t> arguments);

// "." + entryPoint + "(" + the arguments + ")".
VellCPString CallSuffix(const char* entryPoint, std::initializer_list<std::int64_t> arguments);

// A handle or pointer argument, rendered as a signed 64-bit number.
inline std::int64_t AsNumber(const void* value) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(value));
}

}  // namespace extension
