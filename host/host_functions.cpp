#include "host/host_functions.h"

#include "platform/win32.h"

namespace host {

FunctionTable functions;

namespace {
std::int32_t missingCount = 0;

template <typename Entry>
void Bind(HMODULE executable, const char* name, Entry& entry) {
    FARPROC address = GetProcAddress(executable, name);
    // Through the generic function pointer type: Windows' FARPROC has a
    // return type of its own, and casting it straight draws a warning.
    entry = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(address));
    if (address == nullptr) ++missingCount;
}
}  // namespace

std::int32_t ObtainFunctionPointers() {
    // A null module name always names the executable, so the handle is not tested.
    HMODULE executable = GetModuleHandleW(nullptr);
    missingCount = 0;
#define HOST_FUNCTION(name, type) Bind(executable, #name, functions.name);
#include "host/host_function_names.def"
#undef HOST_FUNCTION
    return missingCount;
}

}  // namespace host
