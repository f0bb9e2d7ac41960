// A stand-in for python3.dll with the few names that the binding tests
// import: a version text, one function and two data objects. Built in
// variants (an older version, one data name missing) by compile definitions.
#include <cstdint>

extern "C" {

__declspec(dllexport) const char* Py_GetVersion() { return STAND_IN_VERSION " (stand-in)"; }

__declspec(dllexport) int Py_IsInitialized() { return 1; }

// Objects of the size of a PyObject header; only their addresses matter.
__declspec(dllexport) std::intptr_t _Py_NoneStruct[2] = {1, 0};

#ifndef STAND_IN_LACKS_TYPE_ERROR
std::intptr_t typeErrorObject[2] = {1, 0};
__declspec(dllexport) void* PyExc_TypeError = typeErrorObject;
#endif
}
