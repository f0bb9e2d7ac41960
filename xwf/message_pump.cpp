/*
 * Runs one non-blocking round of the Win32 message loop: peek, remove, translate, dispatch.
 */
#include "xwf/message_pump.h"

#include "platform/win32.h"

namespace xwf {

void PumpOneMessage() {
    MSG message{};
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace xwf
