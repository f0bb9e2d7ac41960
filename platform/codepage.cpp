// MultiByteToWideChar and WideCharToMultiByte. Code pages 65001 (UTF-8) and
// 437 are converted here; every other code page goes through iconv. The
// UTF-16 and UTF-32 code pages (1200, 1201, 12000, 12001) are, as Windows
// documents them, for managed code only: these functions refuse them.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/iconv_codepage.h"
#include "platform/utf.h"
#include "platform/win32.h"

namespace {

constexpr UINT oemCodePage = 437;
// The ANSI code page of a Western European Windows.
constexpr UINT ansiCodePage = 1252;
constexpr UINT threadAnsiCodePage = 3;
constexpr UINT macCodePage = 2;
constexpr UINT macRomanCodePage = 10000;
constexpr char defaultByte = '?';

// Replaces the symbolic code pages by real ones. Both public functions call it before any other
// use of the number, so the checks and the converter choice see the real page: CP_OEMCP becomes
// 437 and takes the table path, CP_ACP becomes 1252 and goes to iconv.
UINT ActualCodePage(UINT codePage) {
    switch (codePage) {
        case CP_ACP:
        case threadAnsiCodePage: return ansiCodePage;
        case CP_OEMCP: return oemCodePage;
        case macCodePage: return macRomanCodePage;
        default: return codePage;
    }
}

bool IsManagedOnly(UINT codePage) {
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001;
}

// Two kinds of failure stay apart: an empty result makes the caller report an invalid parameter,
// while *invalid marks malformed input whose decoded text is still returned. Code page 437 has a
// character for every byte, so it leaves *invalid false.
std::optional<std::u16string> Decode(UINT codePage, std::string_view bytes, bool* invalid) {
    *invalid = false;
    switch (codePage) {
        case CP_UTF8: return platform::DecodeUtf8(bytes, invalid);
        case oemCodePage: return platform::DecodeCp437(bytes);
        default: return platform::DecodeWithIconv(codePage, bytes, invalid);
    }
}

// Clears both flags first, because a converter gets only the one that concerns it: UTF-8 never
// reports a default character, and the other pages never report invalid input.
std::optional<std::string> Encode(UINT codePage, std::u16string_view units, char defaultChar, bool* usedDefault,
                                  bool* invalid) {
    *usedDefault = false;
    *invalid = false;
    switch (codePage) {
        case CP_UTF8: return platform::EncodeUtf8(units, invalid);
        case oemCodePage: return platform::EncodeCp437(units, defaultChar, usedDefault);
        default: return platform::EncodeWithIconv(codePage, units, defaultChar, usedDefault);
    }
}

// The source's length in bytes; -1 means up to and including its NUL.
std::size_t MultiByteLength(LPCCH text, int count) {
    // Counting the NUL makes the result terminated and its size include the terminator: "abc" with
    // -1 is 4 bytes. With an explicit count, nothing adds a terminator.
    return count == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(count);
}

std::size_t WideLength(LPCWCH text, int count) {
    return count == -1 ? platform::Utf16Length(text) + 1 : static_cast<std::size_t>(count);
}

// UTF-8 takes no flag but MB_ERR_INVALID_CHARS. Elsewhere precomposed and composite exclude each
// other, hence the second test. The flags are not passed on to Decode; only MB_ERR_INVALID_CHARS
// changes the outcome later.
bool ValidMultiByteFlags(UINT codePage, DWORD flags) {
    if (codePage == CP_UTF8) return (flags & ~MB_ERR_INVALID_CHARS) == 0;
    constexpr DWORD known = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    return (flags & ~known) == 0 && (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) != (MB_PRECOMPOSED | MB_COMPOSITE);
}

// WC_ERR_INVALID_CHARS passes for UTF-8 alone; for other pages it is an invalid flag.
bool ValidWideFlags(UINT codePage, DWORD flags) {
    if (codePage == CP_UTF8) return (flags & ~WC_ERR_INVALID_CHARS) == 0;
    constexpr DWORD known = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;
    return (flags & ~known) == 0;
}

// Copies a converted text to the caller's buffer with the Windows rules:
// capacity 0 asks for the size; a buffer too small gets nothing.
template <typename Unit, typename Text>
int Deliver(const Text& converted, Unit* out, int capacity) {
    // Must come before the cast, since a larger size does not fit the int that the API returns.
    if (converted.size() > static_cast<std::size_t>(INT_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int size = static_cast<int>(converted.size());
    // Comes before the capacity test, which would otherwise report every size query as a buffer
    // too small.
    if (capacity == 0) return size;
    if (size > capacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(converted.begin(), converted.end(), out);
    return size;
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH multiByte, int multiByteCount, LPWSTR wideChar,
                               int wideCharCount) {
    // A count of 0 is an error, not an empty text, and -1 is the only negative count allowed. A
    // null output is accepted only with capacity 0, the size query.
    if (multiByte == nullptr || multiByteCount == 0 || multiByteCount < -1 || wideCharCount < 0 ||
        (wideChar == nullptr && wideCharCount != 0) ||
        (wideCharCount != 0 && static_cast<const void*>(wideChar) == static_cast<const void*>(multiByte))) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    codePage = ActualCodePage(codePage);
    if (IsManagedOnly(codePage)) return Fail(ERROR_INVALID_PARAMETER);
    if (!ValidMultiByteFlags(codePage, flags)) return Fail(ERROR_INVALID_FLAGS);
    // Conversions allocate and may throw; no exception may leave a Windows API function, so each
    // becomes an error code.
    try {
        bool invalid = false;
        const std::size_t length = MultiByteLength(multiByte, multiByteCount);
        // The whole text is converted even when only the size is asked for, so a query and the
        // call after it agree on the size.
        const std::optional<std::u16string> units = Decode(codePage, std::string_view(multiByte, length), &invalid);
        if (!units) return Fail(ERROR_INVALID_PARAMETER);
        // Without the flag, malformed input is no error and the decoded text is delivered as it
        // is.
        if (invalid && (flags & MB_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        return Deliver(*units, wideChar, wideCharCount);
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wideChar, int wideCharCount, LPSTR multiByte,
                               int multiByteCount, LPCCH defaultChar, LPBOOL usedDefaultChar) {
    if (wideChar == nullptr || wideCharCount == 0 || wideCharCount < -1 || multiByteCount < 0 ||
        (multiByte == nullptr && multiByteCount != 0) ||
        (multiByteCount != 0 && static_cast<const void*>(wideChar) == static_cast<const void*>(multiByte))) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    codePage = ActualCodePage(codePage);
    if (IsManagedOnly(codePage)) return Fail(ERROR_INVALID_PARAMETER);
    // UTF-8 can encode every character, so Windows refuses both default character arguments for
    // it, even when the pointer is only for output.
    if (codePage == CP_UTF8 && (defaultChar != nullptr || usedDefaultChar != nullptr)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!ValidWideFlags(codePage, flags)) return Fail(ERROR_INVALID_FLAGS);
    try {
        bool usedDefault = false;
        bool invalid = false;
        const std::u16string_view units(wideChar, WideLength(wideChar, wideCharCount));
        // Only the first byte of the caller's default is used.
        const char replacement = defaultChar != nullptr ? *defaultChar : defaultByte;
        const std::optional<std::string> bytes = Encode(codePage, units, replacement, &usedDefault, &invalid);
        if (!bytes) return Fail(ERROR_INVALID_PARAMETER);
        if (invalid && (flags & WC_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        // Set before delivery, so a size query or a buffer too small reports it as well.
        if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
        return Deliver(*bytes, multiByte, multiByteCount);
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
