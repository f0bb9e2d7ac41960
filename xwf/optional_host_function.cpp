/*
 * Turns a missing host function into a pending NotImplementedError, which names a first version
 * only if host::FirstVersionOf returns one.
 */
#include "xwf/optional_host_function.h"

#include <Python.h>

#include "host/optional_host_functions.h"

namespace xwf {

bool RaiseMissingHostFunction(const char* name) {
    const char* const firstVersion = host::FirstVersionOf(name);
    if (firstVersion == nullptr) {
        PyErr_Format(PyExc_NotImplementedError, "the host has no %s", name);
    } else {
        PyErr_Format(PyExc_NotImplementedError, "the host has no %s (X-Ways Forensics %s and later have it)", name,
                     firstVersion);
    }
    // HostHas passes this on as its own answer.
    return false;
}

}  // namespace xwf
