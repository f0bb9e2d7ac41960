// A host function provided by a library that the host loaded, not by the
// host's executable: it must not count as present.
extern "C" __attribute__((visibility("default"))) void XWF_GetColumnTitle() {}
