// The host functions that a host may lack: looked up at every start-up
// beside the required table, but a missing one never fails the start. The
// xwf function that needs one raises an error naming it instead.
#pragma once

#include <cstdint>

#include "host/host_function_types.h"

namespace host {

using OpenItemFn = Handle (*)(Handle volume, std::int32_t itemId, std::uint32_t flags);
using CloseFn = void (*)(Handle volumeOrItem);

struct OptionalFunctionTable {
#define OPTIONAL_HOST_FUNCTION(name, type, firstVersion) type name = nullptr;
#include "host/optional_host_function_names.def"
#undef OPTIONAL_HOST_FUNCTION
};

// The table; null entries until the first lookup pass and for names the
// host lacks.
extern OptionalFunctionTable optionalFunctions;

struct OptionalFunctionName {
    const char* name;
    const char* firstVersion;
};

inline constexpr OptionalFunctionName kOptionalFunctionNames[] = {
#define OPTIONAL_HOST_FUNCTION(name, type, firstVersion) {#name, firstVersion},
#include "host/optional_host_function_names.def"
#undef OPTIONAL_HOST_FUNCTION
};

// Looks every optional name up in the process's main executable,
// overwriting every entry (null for a missing one).
void ObtainOptionalFunctionPointers();

// The first host version that has the named function; null for a name
// that is not optional.
const char* FirstVersionOf(const char* name);

}  // namespace host
