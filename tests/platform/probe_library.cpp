// A library the module tests load: it defines one function of its own.
extern "C" __attribute__((visibility("default"))) int ProbeLibraryFunction() { return 42; }
