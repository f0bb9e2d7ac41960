// The host function table: one entry per XWF_* name, filled by name from the
// host's executable at every start-up. Every call into the host goes through
// it.
#pragma once

#include <array>
#include <cstdint>

#include "host/host_function_types.h"

namespace host {

struct FunctionTable {
#define HOST_FUNCTION(name, type) type name = nullptr;
#include "host/host_function_names.def"
#undef HOST_FUNCTION
};

// The table; null entries until the first lookup pass.
extern FunctionTable functions;

inline constexpr std::array<const char*, 66> kFunctionNames = {
#define HOST_FUNCTION(name, type) #name,
#include "host/host_function_names.def"
#undef HOST_FUNCTION
};

// Looks every name up in the process's main executable, in table order,
// overwriting every entry, and returns how many names the host lacks.
std::int32_t ObtainFunctionPointers();

}  // namespace host
