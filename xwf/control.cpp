// Control of a running script: whether the examiner asked to stop, and a
// value that the examiner types in.
#include <algorithm>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

constexpr std::size_t kInputUnits = 4096;
// Flags of XWF_GetUserInput.
constexpr std::uint32_t kWantsPositiveNumber = 0x01;
constexpr std::uint32_t kBufferHoldsPreset = 0x20;

}  // namespace

PyObject* xwf_ShouldStop(PyObject*, PyObject* const* args, Py_ssize_t count) {
    return Call<>(args, count, "ShouldStop", [] { return FromTruth(host::functions.XWF_ShouldStop()); });
}

PyObject* xwf_GetUserInput(PyObject*, PyObject* const* args, Py_ssize_t count) {
    if (!HasArgumentCount("GetUserInput", count, 1, 3)) return nullptr;
    VellCPString prompt;
    std::int32_t flags = 0;
    VellCPString preset;
    const bool hasPreset = count == 3;
    if (!Text::Convert(args[0], prompt) || !OptionalInt32::Convert(count >= 2 ? args[1] : nullptr, flags) ||
        (hasPreset && !Text::Convert(args[2], preset)))
        return nullptr;
    TextBuffer<kInputUnits> answer;
    if (hasPreset) {
        // The preset and its NUL must fit the buffer that the host edits.
        const std::size_t units = preset.ByteLength() / 2;
        if (units >= kInputUnits) {
            PyErr_Format(PyExc_ValueError, "preset has %zu characters; at most %zu fit", units, kInputUnits - 1);
            return nullptr;
        }
        std::copy_n(preset.Utf16(), units, answer.data());
        answer[units] = u'\0';
    }
    const auto hostFlags = static_cast<std::uint32_t>(flags) | (hasPreset ? kBufferHoldsPreset : 0);
    // The buffer goes along even when a number is wanted: a host that writes
    // into it then writes into memory of ours.
    const std::int64_t result = host::functions.XWF_GetUserInput(prompt.Utf16(), answer.data(), kInputUnits, hostFlags);
    if (result < 0) return NewNone();  // cancelled
    if ((hostFlags & kWantsPositiveNumber) != 0) return FromSigned64(result);
    return FromBufferText(answer);
}
