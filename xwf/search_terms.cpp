// The case's search terms: the text of a term by its ID (a search hit names
// its term by ID), how many there are, and adding one.
#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// Asked for this ID, the host answers the number of terms in place of a text.
constexpr std::int32_t kCountOfTerms = -1;

}  // namespace

PyObject* xwf_GetSearchTerm(PyObject*, PyObject* const* args, Py_ssize_t count) {
    // The negative guard keeps -1 away: its answer is a number, not a text.
    return Call<ItemId>(args, count, "GetSearchTerm", [](std::int32_t termId) {
        const char16_t* term = host::functions.XWF_GetSearchTerm(termId, nullptr);
        return term == nullptr ? NewNone() : FromHostText(term);
    });
}

PyObject* xwf_GetSearchTermCount(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<>(args, count, "GetSearchTermCount", [] {
        const void* answer = host::functions.XWF_GetSearchTerm(kCountOfTerms, nullptr);
        // A 32-bit count in a pointer: its upper half carries nothing.
        return FromSigned32(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(answer)));
    });
}

PyObject* xwf_AddSearchTerm(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Text, OptionalInt32>(args, count, "AddSearchTerm", [](const VellCPString& term, std::int32_t flags) {
        return FromSigned32(host::functions.XWF_AddSearchTerm(term.Utf16(), static_cast<std::uint32_t>(flags)));
    });
}
