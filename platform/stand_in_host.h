// What a host process (a test, the reference host) tells the Windows
// stand-in: how the file dialogs are answered, the calling thread's message
// queue, and failures to inject into the process heap. There is no display
// off Windows, so these stand in for the user.
#pragma once

#include "platform/win32.h"

#ifndef _WIN32

// Called for every GetOpenFileNameW (isSave 0) and GetSaveFileNameW (isSave 1)
// with the caller's record. The handler writes its answer into the record as
// the dialog would and returns nonzero for a choice, 0 for a cancel (or sets
// the error that CommDlgExtendedError reports and returns 0). With no
// handler installed every dialog is cancelled.
using StandInFileDialogHandler = BOOL (*)(OPENFILENAMEW* record, int isSave, void* context);
QUILLON_PLATFORM_API void StandIn_SetFileDialogHandler(StandInFileDialogHandler handler, void* context);
// Sets the error CommDlgExtendedError reports; for use inside a handler.
QUILLON_PLATFORM_API void StandIn_SetDialogError(DWORD error);
// Writes a selection into the record's buffer as the dialog does and returns
// TRUE: one file as its full path and a NUL (and a second NUL when the record
// asks for OFN_ALLOWMULTISELECT | OFN_EXPLORER); several files, which must
// share one folder and need both flags, as the folder, a NUL, each bare name
// and a NUL, and a closing NUL. Sets nFileOffset and nFileExtension, and the
// file title when the record has a buffer for it. A selection that does not
// fit in nMaxFile units gives FALSE with FNERR_BUFFERTOOSMALL and the size
// needed, in units, in the buffer's first unit. No files, or several without
// the two flags, give FALSE with CDERR_DIALOGFAILURE.
QUILLON_PLATFORM_API BOOL StandIn_AnswerFileDialog(OPENFILENAMEW* record, const char16_t* const* files, std::size_t count);

// Number of messages waiting in the calling thread's queue.
QUILLON_PLATFORM_API std::size_t StandIn_QueuedMessageCount();
// Called by DispatchMessageW for every message it dispatches, on the
// dispatching thread. Null removes the observer.
using StandInDispatchObserver = LRESULT (*)(const MSG* msg, void* context);
QUILLON_PLATFORM_API void StandIn_SetDispatchObserver(StandInDispatchObserver observer, void* context);

// Lets the next `successes` HeapAlloc calls succeed and makes the ones after
// them fail (return null with ERROR_NOT_ENOUGH_MEMORY) until reset. A
// negative value turns the injection off.
QUILLON_PLATFORM_API void StandIn_FailHeapAllocationsAfter(long long successes);
// Likewise, but only the one allocation after them fails; the injection ends
// with it and the allocations after it succeed again.
QUILLON_PLATFORM_API void StandIn_FailOneHeapAllocationAfter(long long successes);

// Number of AllocConsole calls so far in the process.
QUILLON_PLATFORM_API std::size_t StandIn_AllocConsoleCount();

#endif
