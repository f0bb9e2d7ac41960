// A native X-Tension that does nothing: the host's own cost, measured
// against Quillon running a no-op script. Asks for every item, as Quillon's
// XT_Prepare does.
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT std::int32_t XT_Init(std::uint32_t, std::uint32_t, void*, void*) {
    return 1;
}
EXPORT std::int32_t XT_Done(void*) { return 0; }
EXPORT std::int32_t XT_Prepare(void*, void*, std::uint32_t, void*) {
    return 1;
}
EXPORT std::int32_t XT_Finalize(void*, void*, std::uint32_t, void*) {
    return 0;
}
EXPORT std::int32_t XT_ProcessItemEx(std::int32_t, void*, void*) {
    return 0;
}
