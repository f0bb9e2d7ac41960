// Python's own standard streams on the console that AllocConsole opens.
//
// Inside a host without a console, the interpreter starts with sys.stdout and
// sys.stderr set to None, and CPython keeps a C run-time of its own, so
// reopening Quillon's C streams on the console does not reach them. A
// stream that is None is therefore opened on the console's device; a stream
// that a script or the host already gave is left as it is.
#pragma once

namespace xwf {

// Windows only; elsewhere the process's streams already reach the terminal
// that stands for the console, and nothing changes. Errors are dropped.
void OpenNoneStandardStreamsOnConsole();

}  // namespace xwf
