/*
 * Checks the running version before the name lookup, so a 3.10 interpreter's library is not
 * searched.
 */
#include "extension/vector_call.h"

#include "extension/interpreter_library.h"
#include "extension/python_version.h"

namespace extension {

VectorCall FindVectorCall() {
    if (!VersionAtLeast(Py_GetVersion(), 3, 11)) return nullptr;
    return reinterpret_cast<VectorCall>(FindInInterpreterLibrary("PyObject_Vectorcall"));
}

}  // namespace extension
