/*
 * Prints messages as UTF-8, leaving the last line open so that a later message can continue it.
 * Output, EndLine and WriteLines all go through Write, which flushes each time and runs the
 * optional hooks around it.
 */
#include "xthost/message_window.h"

#include <unistd.h>

#include "xthost/text.h"

namespace xthost {

MessageWindow::MessageWindow(std::FILE* stream) {
    std::fflush(stream);
    // A duplicate descriptor lets the destructor close out_ without closing the caller's stream.
    int descriptor = dup(fileno(stream));
    out_ = descriptor >= 0 ? fdopen(descriptor, "w") : nullptr;
    if (out_ == nullptr) {
        if (descriptor >= 0) close(descriptor);
        out_ = stream;
    }
}

MessageWindow::~MessageWindow() {
    EndLine();
    if (out_ != stdout && out_ != stderr) std::fclose(out_);
}

void MessageWindow::Write(std::string_view bytes) {
    if (beforeWrite) beforeWrite();
    std::fwrite(bytes.data(), 1, bytes.size(), out_);
    std::fflush(out_);
    if (afterWrite) afterWrite();
}

void MessageWindow::Output(std::u16string_view text, std::uint32_t flags) {
    if (!text.empty() && text.back() == u'\n') text.remove_suffix(1);
    std::string line;
    // The newline comes before the next message, not after this one, which keeps appending
    // possible.
    if (lineOpen_ && (flags & kAppendToPreviousLine) == 0) line += '\n';
    line += ToUtf8(text);
    lineOpen_ = true;
    Write(line);
}

void MessageWindow::EndLine() {
    if (!lineOpen_) return;
    lineOpen_ = false;
    Write("\n");
}

bool MessageWindow::OnTerminal() const { return isatty(fileno(out_)) != 0; }

void MessageWindow::WriteLines(std::string_view utf8) {
    EndLine();
    Write(utf8);
}

}  // namespace xthost
