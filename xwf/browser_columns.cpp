// The directory browser's column titles and an item's cell texts, as the
// host would show them. Column indexes are fixed within a host version.
#include <cstdint>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

// The host takes no length for a title: it needs at least 256 units. Twice
// that leaves room, and the text is never read past the buffer.
constexpr std::size_t kTitleUnits = 512;

bool CheckWord(const char* function, const char* name, std::int32_t value) {
    if (value >= 0 && value <= 0xFFFF) return true;
    PyErr_Format(PyExc_ValueError, "%s: %s must lie in 0 to 65535, not %d", function, name, value);
    return false;
}

}  // namespace

PyObject* xwf_GetColumnTitle(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<Int32, Int32>(
        args, count, "GetColumnTitle", [](std::int32_t windowNumber, std::int32_t columnIndex) -> PyObject* {
            if (!CheckWord("GetColumnTitle", "windowNumber", windowNumber) ||
                !CheckWord("GetColumnTitle", "columnIndex", columnIndex))
                return nullptr;
            TextBuffer<kTitleUnits> title;
            const std::int32_t exists = host::functions.XWF_GetColumnTitle(
                static_cast<std::uint16_t>(windowNumber), static_cast<std::uint16_t>(columnIndex), title.data());
            // Without the column the buffer may hold anything.
            if (exists == 0) return NewNone();
            return FromBufferText(title);
        });
}

PyObject* xwf_GetCellText(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<ItemId, Int32>(args, count, "GetCellText", [](std::int32_t itemId, std::int32_t columnIndex) -> PyObject* {
        if (!CheckWord("GetCellText", "columnIndex", columnIndex)) return nullptr;
        LongTextBuffer text;
        // The pointer and flags have no documented meaning: null and 0, as
        // working callers pass them. One unit is kept for a NUL of our own.
        const std::int32_t result =
            host::functions.XWF_GetCellText(itemId, nullptr, 0, static_cast<std::uint16_t>(columnIndex), text.data(),
                                            static_cast<std::uint32_t>(LongTextBuffer::kUnits - 1));
        if (result < 0) return NewNone();
        text.data()[LongTextBuffer::kUnits - 1] = u'\0';
        return text.ToStr();
    });
}
