#include "xthost/terminal/message_window.h"

#include <unistd.h>

#include <mutex>

#include "xthost/terminal/control_pictures.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"

namespace xthost {

MessageWindow::MessageWindow(std::FILE* stream) {
    std::fflush(stream);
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

// The open line is over: the next output starts on a line of its own.
void MessageWindow::CloseLine() {
    lineOpen_ = false;
    std::string ended;
    ended.swap(line_);
    if (lineEnded) lineEnded(ended);
}

namespace {

// A marked line's bytes are what the X-Tension wrote: a carriage return that
// ends it (a CR LF line end) goes.
std::string Visible(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    return WithControlPictures(bytes);
}

// Quillon starts each of a script's messages with the script's file name
// ("tagging.py: "), continuations too: the part of a line's first message
// up to its first ": " when that part names a .py file; else nothing.
std::string_view ScriptPrefix(std::string_view line) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return {};
    const std::string_view name = line.substr(0, colon);
    if (name.size() <= 3 || name.substr(name.size() - 3) != ".py") return {};
    return line.substr(0, colon + 2);
}

}  // namespace

void MessageWindow::Output(std::u16string_view text, std::uint32_t flags) {
    std::lock_guard lock(ScreenMutex());
    if (beforeMessage) beforeMessage();
    // One line end of its own at the end (LF or CR LF) ends the line.
    if (!text.empty() && text.back() == u'\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == u'\r') text.remove_suffix(1);
    std::string bytes;
    if (lineOpen_ && (flags & kAppendToPreviousLine) == 0) {
        bytes += '\n';
        CloseLine();
    }
    std::string utf8 = ToUtf8(WithControlPictures(text));
    // A continuation joins its line as one text: the script's name that
    // begins the line is not repeated in the middle of it.
    if (lineOpen_) {
        const std::string_view prefix = ScriptPrefix(line_);
        if (!prefix.empty() && std::string_view(utf8).substr(0, prefix.size()) == prefix) utf8.erase(0, prefix.size());
    }
    bytes += utf8;
    line_ += utf8;
    bool started = !lineOpen_;
    lineOpen_ = true;
    Write(bytes);
    if (started && lineStarted) lineStarted(line_);
}

void MessageWindow::EndLine() {
    std::lock_guard lock(ScreenMutex());
    if (!lineOpen_) return;
    CloseLine();
    Write("\n");
}

bool MessageWindow::OnTerminal() const { return isatty(fileno(out_)) != 0; }

void MessageWindow::WriteLines(std::string_view utf8) {
    std::lock_guard lock(ScreenMutex());
    EndLine();
    Write(utf8);
}

void MessageWindow::WriteMarkedLine(std::string_view marker, std::string_view line) {
    std::string bytes(marker);
    bytes.append(Visible(line)).push_back('\n');
    std::lock_guard lock(ScreenMutex());
    if (markedLineWritten) markedLineWritten(marker, line);
    WriteLines(bytes);
}

}  // namespace xthost
