// The C run-time's standard output as the text library writes to it, and
// its standard streams reopened on the console.
//
// Windows writes UTF-16 with wprintf(L"%ls", text) and 8-bit text through the
// wide stream std::wcout, which widens each byte. Off Windows wchar_t is 32
// bits wide, so the stand-in writes the same characters to standard output
// as UTF-8.
#pragma once

#include <cstddef>

#ifdef _WIN32

#include <cstdio>
#include <iostream>

// %ls, not %s: mingw's conforming printf family reads %s as narrow text even
// in wprintf.
inline void CrtPrintWide(const char16_t* text) { std::wprintf(L"%ls", reinterpret_cast<const wchar_t*>(text)); }
inline void CrtPrintNarrowWidened(const char* text) { std::wcout << text; }
inline void CrtReopenStandardOutput(const char* fileName, const char* mode) { (void)std::freopen(fileName, mode, stdout); }
inline void CrtReopenStandardError(const char* fileName, const char* mode) { (void)std::freopen(fileName, mode, stderr); }

#else

#include "platform/win32.h"

// Writes NUL-terminated UTF-16 text; a lone surrogate becomes U+FFFD.
QUILLON_PLATFORM_API void CrtPrintWide(const char16_t* text);
// Writes NUL-terminated 8-bit text, each byte taken as the character of the
// same number (as the wide stream's widening does).
QUILLON_PLATFORM_API void CrtPrintNarrowWidened(const char* text);
// freopen(fileName, mode, stdout). "CONOUT$" names the console, which is the
// process's terminal (/dev/tty); a process without one keeps its standard
// output, so nothing written afterwards is lost.
QUILLON_PLATFORM_API void CrtReopenStandardOutput(const char* fileName, const char* mode);
// The same for stderr.
QUILLON_PLATFORM_API void CrtReopenStandardError(const char* fileName, const char* mode);

#endif
