// A stand-in for python3.dll with the few names that the binding tests
// import: a version text, two functions and two data objects, and the vector
// call that is looked up at run time. Built in
// variants (an older version, one data name missing) by compile definitions.
#include <cstddef>
#include <cstdint>

extern "C" {

__declspec(dllexport) const char* Py_GetVersion() { return STAND_IN_VERSION " (stand-in)"; }

__declspec(dllexport) int Py_IsInitialized() { return 1; }

// Outside the stable ABI before 3.12; the extension finds it at run time.
__declspec(dllexport) void* PyObject_Vectorcall(void*, void* const*, std::size_t, void*) { return nullptr; }

// Objects of the size of a PyObject header; only their addresses matter.
__declspec(dllexport) std::intptr_t _Py_NoneStruct[2] = {1, 0};

#ifndef STAND_IN_LACKS_TYPE_ERROR
std::intptr_t typeErrorObject[2] = {1, 0};
__declspec(dllexport) void* PyExc_TypeError = typeErrorObject;
#endif
}
