// Committed pages that one module allocates and another releases, as the
// host hands a picture's pixels to an X-Tension: VirtualAlloc over mmap,
// VirtualFree of a whole region by its base address. The regions are kept
// here, in the one shared instance of the layer, because munmap needs the
// size that VirtualFree is not given.
#include <sys/mman.h>

#include <map>
#include <mutex>

#include "platform/win32.h"

namespace {

std::mutex regionsLock;
std::map<void*, std::size_t>& Regions() {
    static std::map<void*, std::size_t> regions;
    return regions;
}

}  // namespace

LPVOID WINAPI VirtualAlloc(LPVOID address, std::size_t bytes, DWORD allocationType, DWORD protection) {
    // Only what a host needs: new committed read-write memory anywhere.
    if (address != nullptr || bytes == 0 || allocationType != (MEM_COMMIT | MEM_RESERVE) ||
        protection != PAGE_READWRITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* region = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const std::lock_guard<std::mutex> hold(regionsLock);
    Regions()[region] = bytes;
    return region;
}

BOOL WINAPI VirtualFree(LPVOID address, std::size_t bytes, DWORD freeType) {
    // Releasing takes the region's base and a size of 0, as on Windows.
    if (freeType != MEM_RELEASE || bytes != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::size_t size = 0;
    {
        const std::lock_guard<std::mutex> hold(regionsLock);
        const auto region = Regions().find(address);
        if (region == Regions().end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        size = region->second;
        Regions().erase(region);
    }
    munmap(address, size);
    return TRUE;
}
