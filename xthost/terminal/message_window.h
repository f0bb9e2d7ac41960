// The message window: standard output, one line per message, written and
// flushed as it arrives. A message with flag 0x01 continues the previous
// line, so a line is ended only when the next message (or the run) needs it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace xthost {

class MessageWindow {
public:
    static constexpr std::uint32_t kAppendToPreviousLine = 0x01;

    // Writes to a duplicate of the given stream's descriptor, so that a
    // script that reopens standard output (AllocConsole) does not move the
    // message window with it.
    explicit MessageWindow(std::FILE* stream = stdout);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // One message; a single line feed (or CR LF) at its end is the line's
    // own end. Control characters inside it are shown marked (a line feed
    // as "␊"), never as a new line. A continuation that starts with the
    // script's name that begins its line ("tagging.py: ") joins it without.
    void Output(std::u16string_view text, std::uint32_t flags);
    // Ends the open line, if any, before other output.
    void EndLine();
    // Whether the window is a terminal (which a progress bar may share).
    bool OnTerminal() const;
    // Text of the host's own (summaries), whole lines in UTF-8.
    void WriteLines(std::string_view utf8);
    // A line that is not a message (what the X-Tension wrote to standard
    // output or error), on a line of its own after `marker`.
    void WriteMarkedLine(std::string_view marker, std::string_view line);

    // Called around every write, to lift and restore a progress bar that
    // shares the terminal.
    std::function<void()> beforeWrite;
    std::function<void()> afterWrite;
    // Called before a message is written: output captured until then goes
    // first.
    std::function<void()> beforeMessage;
    // Called with each message line (UTF-8, without its line feed) when it
    // ends, and with its first message when it begins (after that message
    // is written).
    std::function<void(const std::string&)> lineEnded;
    std::function<void(const std::string&)> lineStarted;
    // Called with each line written by WriteMarkedLine, and its marker.
    std::function<void(std::string_view marker, std::string_view line)> markedLineWritten;

private:
    void Write(std::string_view bytes);
    void CloseLine();

    std::FILE* out_;
    bool lineOpen_ = false;
    std::string line_;  // the open message line
};

}  // namespace xthost
