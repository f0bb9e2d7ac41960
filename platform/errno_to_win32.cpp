/*
 * Turns POSIX errno values into Windows error codes. A fixed switch gives the general answer; the
 * path variant first asks the file system, on ENOENT, whether the parent folder exists, and
 * otherwise uses the switch. Callers pass in a saved errno, because the stat call made here can
 * overwrite the live one.
 */
#include "platform/errno_to_win32.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {
namespace {

// The folder that holds the path's last component: "." for a bare name, "/"
// for a name right under the root. Trailing separators belong to the last
// component.
std::string ParentFolder(const std::string& path) {
    // For "/a/b//", end drops from 6 to 4, the search from index 3 finds the separator at 2, and
    // the result is "/a". An empty path gives ".".
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const std::size_t separator = path.rfind('/', end - 1);
    if (separator == std::string::npos) return ".";
    if (separator == 0) return "/";
    return path.substr(0, separator);
}

// Follows symbolic links. A stat failure of whatever kind counts as no folder.
bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case EROFS: return ERROR_WRITE_PROTECT;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EFAULT: return ERROR_NOACCESS;
        case EBUSY:
        case ETXTBSY: return ERROR_SHARING_VIOLATION;
        case EPIPE: return ERROR_BROKEN_PIPE;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ENOTSUP: return ERROR_NOT_SUPPORTED;
        // An errno without its own case, such as EIO, ends up here.
        default: return ERROR_GEN_FAILURE;
    }
}

DWORD Win32PathErrorFromErrno(int error, const std::string& path) {
    if (error == ENOENT && !IsFolder(ParentFolder(path))) return ERROR_PATH_NOT_FOUND;
    return Win32ErrorFromErrno(error);
}

void SetLastErrorFromErrno(int error) { SetLastError(Win32ErrorFromErrno(error)); }

}  // namespace platform
