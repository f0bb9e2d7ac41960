// Case, evidence-object and search functions that this host does not offer:
// each gives the API's "not available" answer and touches no argument.
#include "xthost/functions/xwf_support.h"

using namespace xthost;

std::int64_t XWF_GetCaseProp(void*, std::int32_t, void*, std::int32_t) { return -1; }
void* XWF_GetFirstEvObj(void*) { return nullptr; }
void* XWF_GetNextEvObj(void*, void*) { return nullptr; }
void* XWF_OpenEvObj(void*, std::uint32_t) { return nullptr; }
void XWF_CloseEvObj(void*) {}
void* XWF_GetEvObj(std::uint32_t) { return nullptr; }
std::int64_t XWF_GetEvObjProp(void*, std::uint32_t, void*) { return -1; }
std::int32_t XWF_Search(void*, void*) { return -1; }
std::int32_t XWF_AddSearchTerm(const char16_t*, std::uint32_t) { return -1; }
std::int32_t XWF_ManageSearchTerm(std::int32_t, std::int32_t, void*) { return -1; }
std::int32_t XWF_GetCellText(std::int32_t, void*, std::uint16_t, char16_t*, std::uint32_t) { return 0; }
std::int64_t XWF_PrepareTextAccess(std::int32_t, std::uint32_t) { return -1; }
std::int64_t XWF_GetText(std::int32_t, std::int64_t, void*, std::int32_t) { return -1; }
XwfBool XWF_GetColumnTitle(std::uint16_t, char16_t*, std::uint32_t) { return 0; }

// The terms given with --search, numbered from 0 in their order.
const char16_t* XWF_GetSearchTerm(std::int32_t termId, void*) {
    const auto& terms = Host::Instance().searchTerms;
    if (termId < 0 || static_cast<std::size_t>(termId) >= terms.size()) return nullptr;
    return terms[static_cast<std::size_t>(termId)].c_str();
}
