// Windows error numbers for the errno values that the stand-in's file and
// directory calls meet.
#pragma once

#include <string>

#include "platform/win32.h"

namespace platform {

// The Windows error for errno in general (ENOENT gives ERROR_FILE_NOT_FOUND).
DWORD Win32ErrorFromErrno(int error);

// The Windows error for errno from an operation on a path. ENOENT gives
// ERROR_PATH_NOT_FOUND when a folder on the way is missing and
// ERROR_FILE_NOT_FOUND when only the last component is; ENOTDIR (a file
// where a folder was expected) gives ERROR_PATH_NOT_FOUND.
DWORD Win32PathErrorFromErrno(int error, const std::string& path);

// SetLastError(Win32ErrorFromErrno(errno)); the saved errno is what counts.
void SetLastErrorFromErrno(int error);

}  // namespace platform
