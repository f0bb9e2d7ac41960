// The process's current directory.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/errno_to_win32.h"
#include "platform/utf.h"
#include "platform/win32.h"

namespace {

// getcwd into a buffer that grows as needed; empty with errno set on failure.
std::string WorkingDirectory() {
    std::string path(256, '\0');
    for (;;) {
        if (getcwd(path.data(), path.size()) != nullptr) {
            path.resize(path.find('\0'));
            return path;
        }
        if (errno != ERANGE) return {};
        path.resize(path.size() * 2);
    }
}

// Windows keeps the current directory with a trailing separator and within
// MAX_PATH units, its NUL included.
bool FitsWindowsCurrentDirectory(const std::u16string& path) {
    const bool endsWithSeparator = !path.empty() && path.back() == u'/';
    return path.size() + (endsWithSeparator ? 0 : 1) + 1 <= MAX_PATH;
}

DWORD ChangeDirectoryError(int error, const std::string& path) {
    if (error == ENOTDIR) {
        // The path itself names a file: not a directory name. Otherwise a file
        // stands where a folder on the way should be.
        struct stat status {};
        if (stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) return ERROR_DIRECTORY;
    }
    return platform::Win32PathErrorFromErrno(error, path);
}

void ReturnTo(const std::string& previous) {
    if (!previous.empty() && chdir(previous.c_str()) != 0) {
        // The directory went away meanwhile; the caller's failure stands.
    }
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

DWORD WINAPI GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
    if (buffer == nullptr && bufferLength != 0) return Fail(ERROR_INVALID_PARAMETER);
    try {
        const std::string path = WorkingDirectory();
        if (path.empty()) {
            platform::SetLastErrorFromErrno(errno);
            return 0;
        }
        const std::u16string units = platform::DecodeUtf8(path);
        // Too small: the size needed, NUL included, and nothing written.
        if (units.size() + 1 > bufferLength) return static_cast<DWORD>(units.size() + 1);
        std::copy(units.begin(), units.end(), buffer);
        buffer[units.size()] = u'\0';
        return static_cast<DWORD>(units.size());
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName) {
    if (pathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    try {
        const std::string path = platform::EncodeUtf8(std::u16string_view(pathName, platform::Utf16Length(pathName)));
        if (path.empty()) return Fail(ERROR_INVALID_NAME);
        const std::string previous = WorkingDirectory();
        if (chdir(path.c_str()) != 0) {
            const int error = errno;
            return Fail(ChangeDirectoryError(error, path));
        }
        if (!FitsWindowsCurrentDirectory(platform::DecodeUtf8(WorkingDirectory()))) {
            ReturnTo(previous);
            return Fail(ERROR_FILENAME_EXCED_RANGE);
        }
        return TRUE;
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
