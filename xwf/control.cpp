// Control of a running script: whether the examiner asked to stop, and a
// value that the examiner types in.
#include <algorithm>

#include "host/host_functions.h"
#include "xwf/conventions.h"
#include "xwf/functions.h"

using namespace xwf;

namespace {

constexpr std::size_t kInputUnits = 4096;
// Flags of XWF_GetUserInput, the only ones it is ever given. There is no
// preset flag: text already in the buffer is the preset.
constexpr std::uint32_t kWantsPositiveNumber = 0x01;
constexpr std::uint32_t kEmptyAccepted = 0x02;
constexpr std::uint32_t kPasswordHint = 0x10;  // the host does not act on it
constexpr std::uint32_t kKnownFlags = kWantsPositiveNumber | kEmptyAccepted | kPasswordHint;

// Null with a ValueError when the flags and the preset break the host's
// rules; otherwise true.
bool AcceptsInputFlags(std::uint32_t flags, std::size_t presetUnits) {
    if ((flags & ~kKnownFlags) != 0) {
        PyErr_Format(PyExc_ValueError, "flags 0x%x are not GetUserInput's: use 0x01, 0x02 or 0x10",
                     flags & ~kKnownFlags);
        return false;
    }
    if ((flags & kWantsPositiveNumber) != 0 && (flags & kEmptyAccepted) != 0) {
        PyErr_SetString(PyExc_ValueError, "flags 0x01 (a number) and 0x02 (an empty answer) exclude each other");
        return false;
    }
    // With 0x01 the host is given no buffer, so there is nowhere to put one.
    if ((flags & kWantsPositiveNumber) != 0 && presetUnits > 0) {
        PyErr_SetString(PyExc_ValueError, "a preset cannot go with flag 0x01 (a number)");
        return false;
    }
    if (presetUnits >= kInputUnits) {
        // The preset and its NUL must fit the buffer that the host edits.
        PyErr_Format(PyExc_ValueError, "preset has %zu characters; at most %zu fit", presetUnits, kInputUnits - 1);
        return false;
    }
    return true;
}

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
    const auto hostFlags = static_cast<std::uint32_t>(flags);
    const std::size_t presetUnits = hasPreset ? preset.ByteLength() / 2 : 0;
    if (!AcceptsInputFlags(hostFlags, presetUnits)) return nullptr;
    if ((hostFlags & kWantsPositiveNumber) != 0) {
        // A number is the result itself: the host takes no buffer then.
        const std::int64_t number = host::functions.XWF_GetUserInput(prompt.Utf16(), nullptr, 0, hostFlags);
        return number < 0 ? NewNone() : FromSigned64(number);
    }
    TextBuffer<kInputUnits> answer;
    std::copy_n(preset.Utf16(), presetUnits, answer.data());
    answer[presetUnits] = u'\0';
    const std::int64_t result = host::functions.XWF_GetUserInput(prompt.Utf16(), answer.data(), kInputUnits, hostFlags);
    if (result < 0) return NewNone();  // cancelled
    return FromBufferText(answer);
}
