// One step of the calling thread's message loop, so that the host's windows
// (the progress window among them) repaint and take input while a script
// works.
#pragma once

namespace xwf {

// Takes at most one message of any window of the calling thread, or a thread
// message, translates and dispatches it; never waits. WM_QUIT is dispatched
// like any other message.
void PumpOneMessage();

}  // namespace xwf
