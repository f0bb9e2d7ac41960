#include "extension/export_guard.h"

#include <Python.h>

#include <array>

#include "extension/python_library.h"
#include "host/host_functions.h"

namespace extension {
namespace {

// Copies 8-bit text as UTF-16, leaving room for the terminator; bytes outside
// ASCII become '?'.
std::size_t CopyAscii(const char* text, char16_t* out, std::size_t at, std::size_t capacity) {
    for (; text != nullptr && *text != '\0' && at + 1 < capacity; ++text, ++at)
        out[at] = static_cast<unsigned char>(*text) < 0x80 ? static_cast<char16_t>(*text) : u'?';
    return at;
}

}  // namespace

void ReportStoppedException(const char* exportName, const char* what) noexcept {
    // A Python error left pending by the interrupted work must not surface
    // in the next statement that runs.
    if (PythonRunning()) PyErr_Clear();
    if (host::functions.XWF_OutputMessage == nullptr) return;
    std::array<char16_t, 512> line{};
    std::size_t length = CopyAscii("Quillon stopped an error in ", line.data(), 0, line.size());
    length = CopyAscii(exportName, line.data(), length, line.size());
    length = CopyAscii(": ", line.data(), length, line.size());
    length = CopyAscii(what, line.data(), length, line.size());
    length = CopyAscii("\n", line.data(), length, line.size());
    line[length] = u'\0';
    host::functions.XWF_OutputMessage(line.data(), 0);
}

}  // namespace extension
