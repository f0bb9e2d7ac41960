/*
 * Fills the optional function table from the process's main executable and tells which host
 * version first had a name; the table's fields, the lookups and the name array expand from one
 * list, so they stay in step.
 */
#include "host/optional_host_functions.h"

#include <cstring>

#include "platform/win32.h"

namespace host {

OptionalFunctionTable optionalFunctions;

namespace {
template <typename Entry>
void Bind(HMODULE executable, const char* name, Entry& entry) {
    // Through the generic function pointer type, as for the required names.
    entry = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(executable, name)));
}
}  // namespace

void ObtainOptionalFunctionPointers() {
    HMODULE executable = GetModuleHandleW(nullptr);
#define OPTIONAL_HOST_FUNCTION(name, type, firstVersion) Bind(executable, #name, optionalFunctions.name);
#include "host/optional_host_function_names.def"
#undef OPTIONAL_HOST_FUNCTION
}

const char* FirstVersionOf(const char* name) {
    // Compares the text, not the pointer, so a name built at run time matches too; it must not be
    // null.
    for (const OptionalFunctionName& entry : kOptionalFunctionNames)
        if (std::strcmp(entry.name, name) == 0) return entry.firstVersion;
    return nullptr;
}

}  // namespace host
