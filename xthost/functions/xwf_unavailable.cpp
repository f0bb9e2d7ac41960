// Search and text functions that this host does not offer:
// each gives the API's "not available" answer and touches no argument.
#include "xthost/functions/xwf_support.h"

using namespace xthost;

std::int32_t XWF_Search(void*, void*) { return -1; }
std::int32_t XWF_GetCellText(std::int32_t, void*, std::uint16_t, char16_t*, std::uint32_t) { return 0; }
std::int64_t XWF_PrepareTextAccess(std::int32_t, std::uint32_t) { return -1; }
std::int64_t XWF_GetText(std::int32_t, std::int64_t, void*, std::int32_t) { return -1; }
XwfBool XWF_GetColumnTitle(std::uint16_t, char16_t*, std::uint32_t) { return 0; }
