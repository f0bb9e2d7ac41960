// The message window, the progress window and the other parts of the user
// interface.
#include "xthost/functions/xwf_support.h"

using namespace xthost;

void XWF_OutputMessage(const char16_t* message, std::uint32_t flags) {
    Guarded([&] {
        if (message != nullptr) Host::Instance().Messages().Output(TextArgument(message), flags);
    });
}

// No dialog can be shown: the examiner's answer is always "cancel".
std::int64_t XWF_GetUserInput(const char16_t*, char16_t*, std::uint32_t, std::uint32_t) { return -1; }

void XWF_ShowProgress(const char16_t* caption, std::uint32_t) {
    Guarded([&] { Host::Instance().Progress().Show(TextArgument(caption)); });
}

void XWF_SetProgressPercentage(std::uint32_t percent) {
    Guarded([&] { Host::Instance().Progress().SetPercentage(percent); });
}

void XWF_SetProgressDescription(const char16_t* description) {
    Guarded([&] { Host::Instance().Progress().SetDescription(TextArgument(description)); });
}

XwfBool XWF_ShouldStop() { return Host::Instance().stopRequested ? 1 : 0; }

void XWF_HideProgress() {
    Guarded([&] { Host::Instance().Progress().Hide(); });
}

XwfBool XWF_ReleaseMem(void*) { return 0; }
void* XWF_GetWindow(void*, std::uint32_t) { return nullptr; }
