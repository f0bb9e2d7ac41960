// FormatMessageW for the system's own message table: the texts of the
// common error numbers, worded as Windows words them, each ended by CR LF.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/win32.h"

namespace {

// The text leaves out the line end, which FormatMessageW appends. It views a string literal, so it
// stays valid for the life of the process.
struct SystemMessage {
    DWORD id;
    std::u16string_view text;
};

// Sorted by number. Texts with inserts (%1) are left out: the stand-in
// formats no arguments.
constexpr std::array<SystemMessage, 61> systemMessages = {{
    {0, u"The operation completed successfully."},
    {1, u"Incorrect function."},
    {2, u"The system cannot find the file specified."},
    {3, u"The system cannot find the path specified."},
    {4, u"The system cannot open the file."},
    {5, u"Access is denied."},
    {6, u"The handle is invalid."},
    {7, u"The storage control blocks were destroyed."},
    {8, u"Not enough memory resources are available to process this command."},
    {9, u"The storage control block address is invalid."},
    {10, u"The environment is incorrect."},
    {11, u"An attempt was made to load a program with an incorrect format."},
    {12, u"The access code is invalid."},
    {13, u"The data is invalid."},
    {14, u"Not enough memory resources are available to complete this operation."},
    {15, u"The system cannot find the drive specified."},
    {16, u"The directory cannot be removed."},
    {17, u"The system cannot move the file to a different disk drive."},
    {18, u"There are no more files."},
    {19, u"The media is write protected."},
    {21, u"The device is not ready."},
    {23, u"Data error (cyclic redundancy check)."},
    {29, u"The system cannot write to the specified device."},
    {30, u"The system cannot read from the specified device."},
    {31, u"A device attached to the system is not functioning."},
    {32, u"The process cannot access the file because it is being used by another process."},
    {33, u"The process cannot access the file because another process has locked a portion of the file."},
    {38, u"Reached the end of the file."},
    {39, u"The disk is full."},
    {50, u"The request is not supported."},
    {53, u"The network path was not found."},
    {67, u"The network name cannot be found."},
    {80, u"The file exists."},
    {82, u"The directory or file cannot be created."},
    {87, u"The parameter is incorrect."},
    {109, u"The pipe has been ended."},
    {111, u"The file name is too long."},
    {112, u"There is not enough space on the disk."},
    {120, u"This function is not supported on this system."},
    {122, u"The data area passed to a system call is too small."},
    {123, u"The filename, directory name, or volume label syntax is incorrect."},
    {126, u"The specified module could not be found."},
    {127, u"The specified procedure could not be found."},
    {145, u"The directory is not empty."},
    {161, u"The specified path is invalid."},
    {183, u"Cannot create a file when that file already exists."},
    {206, u"The filename or extension is too long."},
    {223, u"The file size exceeds the limit allowed and cannot be saved."},
    {234, u"More data is available."},
    {259, u"No more data is available."},
    {267, u"The directory name is invalid."},
    {995, u"The I/O operation has been aborted because of either a thread exit or an application request."},
    {998, u"Invalid access to memory location."},
    {1004, u"Invalid flags."},
    {1113, u"No mapping for the Unicode character exists in the target multi-byte code page."},
    {1117, u"The request could not be performed because of an I/O device error."},
    {1223, u"The operation was canceled by the user."},
    {1260, u"This program is blocked by group policy. For more information, contact your system administrator."},
    {1444, u"The thread identifier is invalid."},
    {1460, u"This operation returned because the timeout period expired."},
    {1921, u"The name of the file cannot be resolved by the system."},
}};

// FindSystemMessage searches by halves and could miss a row that stands out of order, so a
// misplaced row stops the build here. An array size larger than the number of rows does too,
// because the rows left over at the end get number 0.
static_assert(std::is_sorted(systemMessages.begin(), systemMessages.end(),
                             [](const SystemMessage& a, const SystemMessage& b) { return a.id < b.id; }));

constexpr std::u16string_view lineEnd = u"\r\n";

// Binary search for the number; null when the table has no such row. The pointer leads into the
// constant table, so the caller has nothing to free.
const SystemMessage* FindSystemMessage(DWORD id) {
    const auto found = std::lower_bound(systemMessages.begin(), systemMessages.end(), id,
                                        [](const SystemMessage& entry, DWORD wanted) { return entry.id < wanted; });
    // lower_bound gives the first row whose number is not less than the wanted one: 20 leads to
    // the row for 21, which the comparison refuses. A number above 1921 leads to end(), so that is
    // tested before the row is read.
    return found != systemMessages.end() && found->id == id ? &*found : nullptr;
}

// The message table is English: the neutral and default languages and any
// English one are served.
bool IsServedLanguage(DWORD languageId) {
    // The low ten bits of a language identifier are the primary language, the bits above them the
    // regional variant. 0x0409 and 0x0809 both leave 0x09 and are served; 0x0407 leaves 0x07 and
    // is refused.
    constexpr DWORD primaryLanguageMask = 0x3FF;
    constexpr DWORD english = 0x09;
    const DWORD primary = languageId & primaryLanguageMask;
    return primary == 0 || primary == english;
}

// Sets the error and gives the 0 that means failure. A success cannot be mistaken for it, since
// the line end alone makes the length at least 2.
DWORD Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

// The first check that fails decides the error, and the buffer is written only after all of them
// have passed. Flags not tested here, such as FORMAT_MESSAGE_IGNORE_INSERTS, change nothing.
DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                            va_list*) {
    // Only the system's table is kept here, with its line breaks as they are:
    // neither message strings, other modules' tables, allocated buffers nor
    // line widths are offered.
    if ((flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                  FORMAT_MESSAGE_MAX_WIDTH_MASK)) != 0) {
        return Fail(ERROR_NOT_SUPPORTED);
    }
    // A null buffer with a size of 0 passes this check but is not written to, since the length
    // check below refuses a size of 0 for every message.
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (buffer == nullptr && size != 0)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // What Windows gives for a language whose message file is not installed.
    if (!IsServedLanguage(languageId)) return Fail(ERROR_MUI_FILE_NOT_FOUND);
    const SystemMessage* message = FindSystemMessage(messageId);
    if (message == nullptr) return Fail(ERROR_MR_MID_NOT_FOUND);
    // Lengths and size count UTF-16 units, not bytes. The text for number 5 has 17 units, so
    // length is 19 and the buffer needs 20 with the NUL; a size of 19 fails, and no shortened text
    // is written.
    const std::size_t length = message->text.size() + lineEnd.size();
    if (length + 1 > size) return Fail(ERROR_INSUFFICIENT_BUFFER);
    LPWSTR end = std::copy(message->text.begin(), message->text.end(), buffer);
    end = std::copy(lineEnd.begin(), lineEnd.end(), end);
    *end = u'\0';
    return static_cast<DWORD>(length);
}
