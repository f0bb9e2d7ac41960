// A native X-Tension for the file-type benchmark: asks the host for every
// item's type (status and description, as a triage script does) when
// XTHOST_ASK_TYPES is set, else does nothing, so that the same run with and
// without the question compares.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using GetItemTypeFunction = std::int32_t (*)(std::int32_t, char16_t*, std::uint32_t);
GetItemTypeFunction getItemType = nullptr;
constexpr std::uint32_t kDescription = 0x20000000;

}  // namespace

EXPORT std::int32_t XT_Init(std::uint32_t, std::uint32_t, void*, void*) {
    if (std::getenv("XTHOST_ASK_TYPES") != nullptr) {
        getItemType = reinterpret_cast<GetItemTypeFunction>(dlsym(RTLD_DEFAULT, "XWF_GetItemType"));
    }
    return 1;
}
EXPORT std::int32_t XT_Done(void*) { return 0; }
EXPORT std::int32_t XT_Prepare(void*, void*, std::uint32_t, void*) { return 1; }
EXPORT std::int32_t XT_Finalize(void*, void*, std::uint32_t, void*) { return 0; }
EXPORT std::int32_t XT_ProcessItem(std::int32_t id, void*) {
    if (getItemType == nullptr) return 0;
    char16_t description[256];
    return getItemType(id, description, kDescription | 256) < -1 ? -1 : 0;
}
EXPORT std::int32_t XT_ProcessSearchHit(void*) { return 0; }
