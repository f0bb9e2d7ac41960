// Search and text functions that this host does not offer: each gives
// the API's "not available" answer and writes no more than that answer.
#include "xthost/functions/xwf_support.h"

using namespace xthost;

std::int32_t XWF_Search(void*, void*) { return -1; }
// No decoding or OCR is available (result flags 0).
std::uint32_t XWF_PrepareTextAccess(std::uint32_t, char*) { return 0; }
// No text (result 0) and no buffer: xthost gives documents' text through
// XWF_OpenItem's text flags.
void* XWF_GetText(void*, std::uint32_t, std::int32_t* result, std::uint32_t* usedBytes, std::uint32_t* allocatedBytes) {
    if (result != nullptr) *result = 0;
    if (usedBytes != nullptr) *usedBytes = 0;
    if (allocatedBytes != nullptr) *allocatedBytes = 0;
    return nullptr;
}
