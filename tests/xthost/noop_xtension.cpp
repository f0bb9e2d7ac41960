// A native X-Tension that does nothing: the host's own cost, measured
// against Quillon running a no-op script. Asks for every item, as Quillon's
// XT_Prepare does. With XTHOST_NOOP_READ set it reads each item's data
// through the host: the plain reading that a search is measured against.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ReadFunction = std::uint32_t (*)(void*, std::int64_t, std::uint8_t*, std::uint32_t);
using SizeFunction = std::int64_t (*)(void*, void*);
ReadFunction readItem = nullptr;
SizeFunction sizeOf = nullptr;

}  // namespace

EXPORT std::int32_t XT_Init(std::uint32_t, std::uint32_t, void*, void*) {
    if (std::getenv("XTHOST_NOOP_READ") != nullptr) {
        readItem = reinterpret_cast<ReadFunction>(dlsym(RTLD_DEFAULT, "XWF_Read"));
        sizeOf = reinterpret_cast<SizeFunction>(dlsym(RTLD_DEFAULT, "XWF_GetSize"));
    }
    return 1;
}
EXPORT std::int32_t XT_Done(void*) { return 0; }
EXPORT std::int32_t XT_Prepare(void*, void*, std::uint32_t, void*) {
    return 1;
}
EXPORT std::int32_t XT_Finalize(void*, void*, std::uint32_t, void*) {
    return 0;
}
EXPORT std::int32_t XT_ProcessItemEx(std::int32_t, void* item, void*) {
    if (readItem == nullptr || sizeOf == nullptr) return 0;
    // Asks for the bytes the item has, as a reader that knows its size does.
    static std::uint8_t buffer[1 << 20];
    std::int64_t size = sizeOf(item, nullptr);
    for (std::int64_t offset = 0; offset < size;) {
        auto wanted = static_cast<std::uint32_t>(std::min<std::int64_t>(size - offset, sizeof buffer));
        std::uint32_t got = readItem(item, offset, buffer, wanted);
        if (got == 0) break;
        offset += got;
    }
    return 0;
}
EXPORT std::int32_t XT_ProcessSearchHit(void*) { return 0; }
