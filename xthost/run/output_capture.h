// The X-Tension's own standard output and standard error, kept apart from
// the message window: descriptors 1 and 2 become pipes, and each line that
// arrives is written into the message window after a marker ("[stdout] ",
// "[stderr] "), on a line of its own. A thread reads the pipes as they fill
// (so that a writer never blocks and a long call shows its output at once);
// before each message, what has arrived is written first, so the marked
// lines keep their order with the message lines.
#pragma once

#include <cstdio>
#include <string>
#include <thread>

#include "xthost/terminal/message_window.h"

namespace xthost {

class OutputCapture {
public:
    static constexpr const char* kStdoutMarker = "[stdout] ";
    static constexpr const char* kStderrMarker = "[stderr] ";

    // Starts capturing into `window`; when the pipes or the thread cannot be
    // had, nothing is captured and the descriptors stay as they are.
    explicit OutputCapture(MessageWindow& window);
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    bool Active() const { return active_; }
    // Writes what has arrived, an unfinished line as a line of its own.
    void Drain();
    // Writes the whole lines that have arrived, if any (after each call of
    // an entry point: cheap when nothing has).
    void Settle();
    // Writes the rest, gives descriptors 1 and 2 back and ends the thread.
    void Stop();

private:
    struct Stream {
        int descriptor = -1;  // 1 or 2
        int saved = -1;       // what the descriptor was before
        int read = -1;        // the pipe's reading end
        const char* marker = "";
        std::string pending;  // an unfinished line
    };

    bool Start();
    // Reads what the pipe holds; false once every writer has closed it.
    bool ReadAvailable(Stream& stream, bool endLine);
    void ReadLoop();
    void Undo();

    MessageWindow& window_;
    Stream streams_[2];
    int wake_[2] = {-1, -1};
    std::FILE* hostErrors_ = nullptr;
    std::thread reader_;
    bool active_ = false;
};

}  // namespace xthost
