// Files: CreateFileW, GetFileSize, ReadFile, WriteFile and CloseHandle over
// POSIX file descriptors. Handles come from a table of our own; their values
// are never reused, never null and never INVALID_HANDLE_VALUE.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/errno_to_win32.h"
#include "platform/utf.h"
#include "platform/win32.h"

namespace {

constexpr DWORD genericAll = 0x10000000;
constexpr DWORD fileReadData = 0x1;
constexpr DWORD fileWriteData = 0x2;
constexpr DWORD fileAppendData = 0x4;

class OpenFile {
public:
    OpenFile(int descriptor, bool readable, bool writable)
        : descriptor_(descriptor), readable_(readable), writable_(writable) {}
    ~OpenFile() { close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int Descriptor() const { return descriptor_; }
    bool Readable() const { return readable_; }
    bool Writable() const { return writable_; }

private:
    int descriptor_;
    bool readable_;
    bool writable_;
};

// Open files by handle value. A call holds its own reference, so a
// CloseHandle on another thread never closes a descriptor in use.
class HandleTable {
public:
    HANDLE Add(std::shared_ptr<OpenFile> file) {
        std::lock_guard lock(mutex_);
        const std::uintptr_t value = nextValue_;
        nextValue_ += 4;
        files_.emplace(value, std::move(file));
        return reinterpret_cast<HANDLE>(value);
    }

    std::shared_ptr<OpenFile> Find(HANDLE handle) {
        std::lock_guard lock(mutex_);
        const auto found = files_.find(reinterpret_cast<std::uintptr_t>(handle));
        return found == files_.end() ? nullptr : found->second;
    }

    bool Remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        return files_.erase(reinterpret_cast<std::uintptr_t>(handle)) != 0;
    }

private:
    std::mutex mutex_;
    // Handle values count up in steps of 4 as Windows' do, from a start far
    // from null and from the pseudo handles (small negative values).
    std::uintptr_t nextValue_ = 0x10000;
    std::unordered_map<std::uintptr_t, std::shared_ptr<OpenFile>> files_;
};

HandleTable& Handles() {
    static HandleTable* const table = new HandleTable;  // outlives every static destructor
    return *table;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

HANDLE FailOpen(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

int OpenMode(bool readable, bool writable) {
    if (readable && writable) return O_RDWR;
    if (writable) return O_WRONLY;
    if (readable) return O_RDONLY;
    return O_PATH;  // neither: the file can be asked about, not read or written
}

struct Opened {
    int descriptor;
    bool existed;
};

// Opens following the creation disposition. An existing file is tried
// first where the disposition may create one, so that the result tells
// whether the file existed, without a race against its creation.
Opened OpenWithDisposition(const std::string& path, int mode, DWORD disposition) {
    const int flags = mode | O_CLOEXEC;
    switch (disposition) {
        case CREATE_NEW: return {open(path.c_str(), flags | O_CREAT | O_EXCL, 0666), false};
        case OPEN_EXISTING: return {open(path.c_str(), flags), true};
        case TRUNCATE_EXISTING: return {open(path.c_str(), flags | O_TRUNC), true};
        default: break;
    }
    const int truncate = disposition == CREATE_ALWAYS ? O_TRUNC : 0;
    for (;;) {
        const int existing = open(path.c_str(), flags | truncate);
        if (existing >= 0 || errno != ENOENT) return {existing, true};
        const int created = open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (created >= 0 || errno != EEXIST) return {created, false};
    }
}

// Reads or writes until all bytes are moved or the file ends (a transfer
// of nothing); an interrupted call is repeated. The count moved is reported
// also when an error ends the work early.
template <typename Transfer>
BOOL TransferAll(DWORD bytes, LPDWORD moved, Transfer transfer) {
    DWORD total = 0;
    while (total < bytes) {
        const ssize_t count = transfer(total);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int error = errno;
            *moved = total;
            return Fail(platform::Win32ErrorFromErrno(error));
        }
        if (count == 0) break;
        total += static_cast<DWORD>(count);
    }
    *moved = total;
    return TRUE;
}

}  // namespace

HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD creationDisposition, DWORD, HANDLE) {
    if (fileName == nullptr || creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
        return FailOpen(ERROR_INVALID_PARAMETER);
    }
    const bool readable = (desiredAccess & (GENERIC_READ | genericAll | fileReadData)) != 0;
    const bool writable = (desiredAccess & (GENERIC_WRITE | genericAll | fileWriteData | fileAppendData)) != 0;
    // Truncating needs the right to write.
    if (creationDisposition == TRUNCATE_EXISTING && !writable) return FailOpen(ERROR_INVALID_PARAMETER);
    try {
        const std::string path = platform::EncodeUtf8(std::u16string_view(fileName, platform::Utf16Length(fileName)));
        if (path.empty()) return FailOpen(ERROR_PATH_NOT_FOUND);
        int mode = OpenMode(readable, writable);
        // O_PATH cannot create or truncate; a file opened for nothing else is
        // still created as asked.
        if (mode == O_PATH && creationDisposition != OPEN_EXISTING) mode = O_RDONLY;
        const Opened opened = OpenWithDisposition(path, mode, creationDisposition);
        if (opened.descriptor < 0) {
            const int error = errno;
            return FailOpen(platform::Win32PathErrorFromErrno(error, path));
        }
        auto file = std::make_shared<OpenFile>(opened.descriptor, readable, writable);
        // A folder is no file: Windows opens one only when asked for backup
        // semantics, which the stand-in does not offer.
        struct stat status {};
        if (fstat(opened.descriptor, &status) != 0 || S_ISDIR(status.st_mode)) return FailOpen(ERROR_ACCESS_DENIED);
        HANDLE handle = Handles().Add(std::move(file));
        const bool mayCreate = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
        SetLastError(mayCreate && opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return handle;
    } catch (...) {
        return FailOpen(ERROR_NOT_ENOUGH_MEMORY);
    }
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    const std::shared_ptr<OpenFile> open = Handles().Find(file);
    if (open == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    struct stat status {};
    if (fstat(open->Descriptor(), &status) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    const auto low = static_cast<DWORD>(size & 0xFFFFFFFFu);
    if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // A low part that equals INVALID_FILE_SIZE is told from a failure by the
    // last error.
    if (low == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
    return low;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    if (bytesRead != nullptr) *bytesRead = 0;
    const std::shared_ptr<OpenFile> open = Handles().Find(file);
    if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
    // Overlapped (positioned) reads are not offered.
    if (overlapped != nullptr || bytesRead == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (buffer == nullptr && bytesToRead != 0) return Fail(ERROR_NOACCESS);
    if (!open->Readable()) return Fail(ERROR_ACCESS_DENIED);
    auto* bytes = static_cast<char*>(buffer);
    return TransferAll(bytesToRead, bytesRead,
                       [&](DWORD done) { return read(open->Descriptor(), bytes + done, bytesToRead - done); });
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    const std::shared_ptr<OpenFile> open = Handles().Find(file);
    if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (overlapped != nullptr || bytesWritten == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (buffer == nullptr && bytesToWrite != 0) return Fail(ERROR_NOACCESS);
    if (!open->Writable()) return Fail(ERROR_ACCESS_DENIED);
    const auto* bytes = static_cast<const char*>(buffer);
    return TransferAll(bytesToWrite, bytesWritten,
                       [&](DWORD done) { return write(open->Descriptor(), bytes + done, bytesToWrite - done); });
}

BOOL WINAPI CloseHandle(HANDLE object) {
    // Closing the current process's pseudo handle has no effect.
    if (object == GetCurrentProcess()) return TRUE;
    if (!Handles().Remove(object)) return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}
