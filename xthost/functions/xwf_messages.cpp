// The message window, the progress window and the other parts of the user
// interface.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "xthost/functions/contract_fault.h"
#include "xthost/functions/xwf_support.h"
#include "xthost/terminal/input_dialog.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"

using namespace xthost;

namespace {

// Flags of XWF_GetUserInput; there are no others. 0x10 hints at a
// password, and the host does not act on it: the input is not hidden.
constexpr std::uint32_t kPositiveNumber = 0x01;
constexpr std::uint32_t kEmptyAllowed = 0x02;
constexpr std::uint32_t kPasswordHint = 0x10;
constexpr std::uint32_t kKnownFlags = kPositiveNumber | kEmptyAllowed | kPasswordHint;

// What breaks XWF_GetUserInput's contract, or null when nothing does.
const char* InputContractFault(const char16_t* buffer, std::uint32_t bufferUnits, std::uint32_t flags) {
    if ((flags & ~kKnownFlags) != 0) return "a flag other than 0x01, 0x02 and 0x10";
    if ((flags & kPositiveNumber) == 0) return nullptr;
    if ((flags & kEmptyAllowed) != 0) return "flag 0x01 together with 0x02";
    if (buffer != nullptr || bufferUnits != 0) return "flag 0x01 with a buffer (it must be null and its length 0)";
    return nullptr;
}

// The number typed, -1 for anything but a positive number.
std::int64_t PositiveNumber(const std::u16string& answer) {
    const std::string digits = ToUtf8(answer);
    return IsPositiveNumber(digits) ? std::stoll(digits) : -1;
}

// The examiner's answer: the next --input, else a line typed at the
// terminal (the prompt shown on the host's error stream, on a line of its
// own: an open message line is ended first and the progress bar lifted),
// else nothing, as a cancelled dialog gives.
bool NextAnswer(const char16_t* prompt, const std::u16string& preset, bool number, std::u16string& answer) {
    Host& host = Host::Instance();
    if (host.inputsUsed < host.inputs.size()) {
        answer = host.inputs[host.inputsUsed++];
        return true;
    }
    if (isatty(STDIN_FILENO) == 0) return false;
    {
        std::lock_guard lock(ScreenMutex());
        host.Messages().EndLine();
        host.Progress().Lift();
    }
    std::optional<std::string> typed =
        AskAtTerminal(ToUtf8(TextArgument(prompt)), ToUtf8(preset), number, std::cin, HostErrorStream());
    {
        std::lock_guard lock(ScreenMutex());
        host.Progress().Restore();
    }
    if (!typed) return false;
    answer = ToUtf16(*typed);
    return true;
}

}  // namespace

void XWF_OutputMessage(const char16_t* message, std::uint32_t flags) {
    Guarded([&] {
        if (message != nullptr) Host::Instance().Messages().Output(TextArgument(message), flags);
    });
}

std::int64_t XWF_GetUserInput(const char16_t* prompt, char16_t* buffer, std::uint32_t bufferUnits,
                              std::uint32_t flags) {
    return Guarded<std::int64_t>(-1, [&]() -> std::int64_t {
        if (const char* fault = InputContractFault(buffer, bufferUnits, flags)) {
            ReportContractFault("XWF_GetUserInput", fault);
            return -1;
        }
        // Text already in the buffer is the preset; an empty answer keeps it.
        const std::u16string preset =
            buffer != nullptr && bufferUnits > 0 ? std::u16string(buffer, BoundedLength(buffer, bufferUnits - 1))
                                                 : std::u16string();
        std::u16string answer;
        if (!NextAnswer(prompt, preset, (flags & kPositiveNumber) != 0, answer)) return -1;
        if ((flags & kPositiveNumber) != 0) return PositiveNumber(answer);
        if (answer.empty()) answer = preset;
        if (answer.empty() && (flags & kEmptyAllowed) == 0) return -1;
        if (buffer == nullptr || bufferUnits == 0) return -1;
        const std::size_t length = std::min<std::size_t>(answer.size(), bufferUnits - 1);
        std::copy_n(answer.data(), length, buffer);
        buffer[length] = u'\0';
        return static_cast<std::int64_t>(length);
    });
}

void XWF_ShowProgress(const char16_t* caption, std::uint32_t) {
    Guarded([&] { Host::Instance().Progress().Show(TextArgument(caption)); });
}

void XWF_SetProgressPercentage(std::uint32_t percent) {
    Guarded([&] { Host::Instance().Progress().SetPercentage(percent); });
}

void XWF_SetProgressDescription(const char16_t* description) {
    Guarded([&] { Host::Instance().Progress().SetDescription(TextArgument(description)); });
}

// True once the run is being aborted (the first Ctrl-C, --max-failures).
XwfBool XWF_ShouldStop() { return Host::Instance().Stopping() != StopReason::kNone ? 1 : 0; }

void XWF_HideProgress() {
    Guarded([&] { Host::Instance().Progress().Hide(); });
}

void* XWF_GetWindow(void*, std::uint32_t) { return nullptr; }
