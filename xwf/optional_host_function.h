// Calls into host functions that a host may lack (host/optional_host_functions.h).
#pragma once

namespace xwf {

// Raises the NotImplementedError of a host without the named function,
// naming the first host version that has it; always false.
bool RaiseMissingHostFunction(const char* name);

// Whether the host has the function; if not, the error above is pending.
template <typename Entry>
bool HostHas(Entry entry, const char* name) {
    return entry != nullptr || RaiseMissingHostFunction(name);
}

}  // namespace xwf
