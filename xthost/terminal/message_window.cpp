#include "xthost/terminal/message_window.h"

#include <unistd.h>

#include <mutex>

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

// A control character (tab aside) is shown as its picture, U+2400 on (a line
// feed as U+240A): a line feed, carriage return or terminal sequence inside
// one message cannot start a line that passes for another script's message
// or for the summary. Zero for a unit that is shown as it is.
char16_t PictureOf(char16_t unit) {
    if (unit < 0x20 && unit != u'\t') return static_cast<char16_t>(0x2400 + unit);
    return unit == 0x7F ? char16_t{0x2421} : char16_t{0};
}

std::u16string Visible(std::u16string_view text) {
    std::u16string shown(text);
    for (char16_t& unit : shown) {
        if (char16_t picture = PictureOf(unit)) unit = picture;
    }
    return shown;
}

// The same for a marked line, whose bytes are what the X-Tension wrote: a
// carriage return that ends it (a CR LF line end) goes.
std::string Visible(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    std::string shown;
    shown.reserve(bytes.size());
    for (char byte : bytes) {
        const char16_t picture = PictureOf(static_cast<unsigned char>(byte));
        if (picture != 0) shown += ToUtf8(std::u16string_view(&picture, 1));
        else shown += byte;
    }
    return shown;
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
    std::string utf8 = ToUtf8(Visible(text));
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
