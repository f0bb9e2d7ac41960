// A host function provided by a library that the host loaded, not by the
// host's executable: it must not count as present.
#ifdef _WIN32
extern "C" __declspec(dllexport) void XWF_GetColumnTitle() {}
#else
extern "C" __attribute__((visibility("default"))) void XWF_GetColumnTitle() {}
#endif
