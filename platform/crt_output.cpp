// Standard output as the C run-time of Windows writes it, in UTF-8. Only
// narrow stdio is used, so the stream's orientation stays as the rest of
// the process left it.
#include "platform/crt_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/utf.h"

namespace {

void WriteToStandardOutput(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// Whether the process has a terminal that it can write to.
bool CanOpenTerminal() {
    const int terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return false;
    close(terminal);
    return true;
}

}  // namespace

void CrtPrintWide(const char16_t* text) {
    try {
        // The run-time prints a null string as "(null)".
        if (text == nullptr) {
            WriteToStandardOutput("(null)");
            return;
        }
        WriteToStandardOutput(platform::EncodeUtf8(std::u16string_view(text, platform::Utf16Length(text))));
    } catch (...) {
        // Out of memory: the text is not written, as a failed wprintf writes nothing.
    }
}

void CrtPrintNarrowWidened(const char* text) {
    if (text == nullptr) return;  // the wide stream refuses a null string
    try {
        const std::size_t length = std::strlen(text);
        std::u16string widened(length, u'\0');
        for (std::size_t i = 0; i < length; ++i) widened[i] = static_cast<unsigned char>(text[i]);
        WriteToStandardOutput(platform::EncodeUtf8(widened));
    } catch (...) {
        // Out of memory: the text is not written.
    }
}

namespace {

void Reopen(const char* fileName, const char* mode, std::FILE* stream) {
    if (fileName == nullptr || mode == nullptr) return;
    if (std::strcmp(fileName, "CONOUT$") == 0) {
        // freopen closes the stream before it opens the new file, so it is
        // only tried when the terminal can be opened.
        if (CanOpenTerminal()) (void)std::freopen("/dev/tty", mode, stream);
        return;
    }
    (void)std::freopen(fileName, mode, stream);
}

}  // namespace

void CrtReopenStandardOutput(const char* fileName, const char* mode) { Reopen(fileName, mode, stdout); }

void CrtReopenStandardError(const char* fileName, const char* mode) { Reopen(fileName, mode, stderr); }
