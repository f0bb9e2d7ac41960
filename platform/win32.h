// The Windows API as the extension uses it.
//
// On Windows this is the real API. Elsewhere the same names, types, struct
// layouts (x64), results and error codes are provided by the stand-in library
// (libquillon_platform), written from Windows' documented behaviour.
//
// UTF-16 text is char16_t throughout the code base; WinText() converts a
// char16_t pointer to the API's wide-character pointer type at the boundary.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commdlg.h>
#include <psapi.h>

// On Windows wchar_t is a 16-bit type of the same size as char16_t but distinct from it, so the
// pointer needs a cast. Only the pointer type changes: no text is copied, and the result lives no
// longer than its argument.
inline LPWSTR WinText(char16_t* text) { return reinterpret_cast<LPWSTR>(text); }
inline LPCWSTR WinText(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }

#else

#include <cstdarg>

// extern "C" keeps the Windows names unmangled, and the default visibility exports them even from
// a library built with hidden symbols. A mismatch between a declaration here and its definition
// therefore shows up neither in the symbol name nor at link time.
#define QUILLON_PLATFORM_API extern "C" __attribute__((visibility("default")))
#define WINAPI

using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using INT64 = std::int64_t;
using WCHAR = char16_t;
using HANDLE = void*;
using HMODULE = struct StandInModule*;
using HINSTANCE = HMODULE;
using HWND = struct StandInWindow*;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using LPBOOL = BOOL*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPCCH = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPCWCH = const char16_t*;
using FARPROC = void (*)();

// LPWSTR is already char16_t* in this branch, so the pointer passes through unchanged. Both
// overloads exist so that callers compile the same way on either platform.
inline LPWSTR WinText(char16_t* text) { return text; }
inline LPCWSTR WinText(const char16_t* text) { return text; }

// BOOL is a 32-bit integer, and Windows promises only a nonzero value for success. Test results
// against zero rather than against TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
// The count includes the terminating null, which leaves 259 units for the path itself.
constexpr DWORD MAX_PATH = 260;

// Error numbers.
constexpr DWORD ERROR_SUCCESS = 0;
// The list is not in numeric order (487 stands before 109, and 17 comes after 1260), so search the
// whole of it before adding a code.
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_ACCESS_DISABLED_BY_POLICY = 1260;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
constexpr DWORD ERROR_NOACCESS = 998;
constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;
constexpr DWORD ERROR_MUI_FILE_NOT_FOUND = 15100;

// Files.
constexpr DWORD GENERIC_READ = 0x80000000u;
// Access rights and share modes are bits to be combined with |, unlike the creation dispositions
// below.
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
// The dispositions are plain numbers of which exactly one is passed. Combining them gives a
// different one: CREATE_NEW | CREATE_ALWAYS is 1 | 2 = 3, which is OPEN_EXISTING.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// This is also a possible low half of a real size, so GetFileSize has failed only if GetLastError
// reports an error as well.
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
// All bits are set, so a null check does not catch it. It is an inline const because
// reinterpret_cast is not allowed in a constant expression.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
// The type stays incomplete here, so code in this branch can pass a null or existing pointer but
// cannot create an OVERLAPPED.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// System messages.
constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x100;
// Leaves sequences such as %1 in the text as they are. Without it, formatting a system message
// that has inserts would look for arguments the caller may not have passed.
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000;
// The low byte of the flags holds a line width, which is why the flag bits themselves begin at
// 0x100.
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0xFF;

// Code pages.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
// Makes malformed input fail with ERROR_NO_UNICODE_TRANSLATION instead of being converted with
// replacement characters.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr UINT CP_OEMCP = 1;
constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_COMPOSITE = 0x2;
constexpr DWORD MB_USEGLYPHCHARS = 0x4;
constexpr DWORD WC_COMPOSITECHECK = 0x200;
constexpr DWORD WC_DISCARDNS = 0x10;
constexpr DWORD WC_SEPCHARS = 0x20;
constexpr DWORD WC_DEFAULTCHAR = 0x40;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

// Modules.
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
// The returned handle adds no reference, so it must not be freed, and it stays valid only while
// something else keeps the module loaded.
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
// Turns the name parameter of GetModuleHandleExW into an address inside the module that is looked
// for.
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// Heap.
constexpr DWORD HEAP_ZERO_MEMORY = 0x8;

// Virtual memory.
constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
// Releasing takes the base address that VirtualAlloc returned and a size of zero, because the
// whole reservation goes at once.
constexpr DWORD MEM_RELEASE = 0x8000;
constexpr DWORD PAGE_READWRITE = 0x04;

// Messages.
struct POINT {
    LONG x;
    LONG y;
};
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
    DWORD lPrivate;
};
using LPMSG = MSG*;
// The sum is 8 for hwnd, 4 for message, 4 of padding, 8 each for wParam and lParam, 4 for time, 8
// for pt and 4 for lPrivate, which makes 48. Without lPrivate the last four bytes would be padding
// and the size would not change.
static_assert(sizeof(MSG) == 48, "MSG has its x64 layout");
// This value is zero, so it cannot be tested as a bit; check for PM_REMOVE instead.
constexpr UINT PM_NOREMOVE = 0x0;
constexpr UINT PM_REMOVE = 0x1;
constexpr UINT PM_NOYIELD = 0x2;
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_USER = 0x0400;

// Common dialogs.
using LPOFNHOOKPROC = std::uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);
struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    // An index into lpstrFile counted in UTF-16 units, not bytes, at which the file name starts
    // after its folder.
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;
// Callers put this size into lStructSize, so a changed field would break the call as well as the
// layout. Padding follows lStructSize, nMaxFile and nMaxFileTitle, while Flags and the two WORD
// fields fill eight bytes together.
static_assert(sizeof(OPENFILENAMEW) == 152, "OPENFILENAMEW has its x64 layout");
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
// Together with OFN_ALLOWMULTISELECT, several chosen files come back as the folder followed by the
// bare names, each ended by a null, with one more null at the end.
constexpr DWORD OFN_EXPLORER = 0x80000;
// The FNERR and CDERR codes come from CommDlgExtendedError and not from GetLastError, so they must
// not be looked up as system errors.
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;

// kernel32
QUILLON_PLATFORM_API DWORD WINAPI GetLastError();
QUILLON_PLATFORM_API void WINAPI SetLastError(DWORD error);
QUILLON_PLATFORM_API HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
QUILLON_PLATFORM_API BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleNameOrAddress, HMODULE* module);
// The result has a placeholder signature and must be cast to the function's real type before it is
// called.
QUILLON_PLATFORM_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
QUILLON_PLATFORM_API HANDLE WINAPI GetCurrentProcess();
QUILLON_PLATFORM_API DWORD WINAPI K32GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR fileName, DWORD size);
// A wide count of zero asks for the size needed. With an input count of -1 the terminating null is
// converted and counted too; with an explicit length it is not added.
QUILLON_PLATFORM_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH multiByte, int multiByteCount,
                                                    LPWSTR wideChar, int wideCharCount);
QUILLON_PLATFORM_API int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wideChar, int wideCharCount,
                                                    LPSTR multiByte, int multiByteCount, LPCCH defaultChar,
                                                    LPBOOL usedDefaultChar);
// With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer, cast
// to LPWSTR, that receives the new buffer.
QUILLON_PLATFORM_API DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                                                 LPWSTR buffer, DWORD size, va_list* arguments);
QUILLON_PLATFORM_API HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                               LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                                               DWORD flagsAndAttributes, HANDLE templateFile);
QUILLON_PLATFORM_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
// At the end of a file this succeeds with zero bytes read, so a loop must check the count as well
// as the result.
QUILLON_PLATFORM_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                                          LPOVERLAPPED overlapped);
QUILLON_PLATFORM_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                                           LPOVERLAPPED overlapped);
QUILLON_PLATFORM_API BOOL WINAPI CloseHandle(HANDLE object);
// The result leaves out the null when the path fits but includes it when the buffer is too small,
// so a result not below bufferLength means nothing usable was stored.
QUILLON_PLATFORM_API DWORD WINAPI GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
QUILLON_PLATFORM_API BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName);
QUILLON_PLATFORM_API BOOL WINAPI AllocConsole();
QUILLON_PLATFORM_API HANDLE WINAPI GetProcessHeap();
QUILLON_PLATFORM_API LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, std::size_t bytes);
QUILLON_PLATFORM_API BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID memory);
QUILLON_PLATFORM_API LPVOID WINAPI VirtualAlloc(LPVOID address, std::size_t bytes, DWORD allocationType,
                                                DWORD protection);
QUILLON_PLATFORM_API BOOL WINAPI VirtualFree(LPVOID address, std::size_t bytes, DWORD freeType);
QUILLON_PLATFORM_API DWORD WINAPI GetCurrentThreadId();

// user32
QUILLON_PLATFORM_API BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
QUILLON_PLATFORM_API BOOL WINAPI TranslateMessage(const MSG* msg);
QUILLON_PLATFORM_API LRESULT WINAPI DispatchMessageW(const MSG* msg);
QUILLON_PLATFORM_API BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// comdlg32
QUILLON_PLATFORM_API BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW record);
QUILLON_PLATFORM_API BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW record);
// A file dialog returns FALSE both when it is cancelled and when it fails. Zero from this call
// means that the user cancelled.
QUILLON_PLATFORM_API DWORD WINAPI CommDlgExtendedError();

#endif
