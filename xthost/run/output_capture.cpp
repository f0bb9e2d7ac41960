/*
 * Routes the process's standard output and standard error through two pipes and hands what
 * arrives, line by line, to the message window. Start sets up the pipes and the reader thread, and
 * ReadAvailable serves that thread, Drain and Settle alike. These share the streams and their
 * pending text, so each takes ScreenMutex() before it reads. Stop gives the descriptors back,
 * wakes and joins the thread, writes the remainder and leaves the closing to Undo; a failed Start
 * goes straight to Undo.
 */
#include "xthost/run/output_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "xthost/terminal/screen.h"

namespace xthost {
namespace {

// Resetting to -1 marks the descriptor as closed; one that was not opened holds -1 too, so Undo
// can follow a Start that stopped at any step.
void CloseIfOpen(int& descriptor) {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

}  // namespace

OutputCapture::OutputCapture(MessageWindow& window) : window_(window) {
    streams_[0].descriptor = STDOUT_FILENO;
    streams_[0].marker = kStdoutMarker;
    streams_[1].descriptor = STDERR_FILENO;
    streams_[1].marker = kStderrMarker;
    active_ = Start();
    if (!active_) Undo();
}

OutputCapture::~OutputCapture() { Stop(); }

bool OutputCapture::Start() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (pipe2(wake_, O_CLOEXEC) != 0) return false;
    for (Stream& stream : streams_) {
        // The copy is numbered 3 or higher, so it cannot take the place of a standard descriptor
        // that happens to be closed.
        stream.saved = fcntl(stream.descriptor, F_DUPFD_CLOEXEC, 3);
        if (stream.saved < 0) return false;
    }
    // The host's own diagnostics and progress bar keep the terminal.
    hostErrors_ = fdopen(fcntl(streams_[1].saved, F_DUPFD_CLOEXEC, 3), "w");
    if (hostErrors_ == nullptr) return false;
    std::setvbuf(hostErrors_, nullptr, _IONBF, 0);
    for (Stream& stream : streams_) {
        int ends[2];
        // The writing end is inherited by the X-Tension's own children.
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        stream.read = ends[0];
        // ReadAvailable reads until the pipe is empty; on a blocking end its last read would wait
        // for more output while holding the screen mutex.
        fcntl(stream.read, F_SETFL, O_NONBLOCK);
        bool moved = dup2(ends[1], stream.descriptor) >= 0;
        close(ends[1]);
        if (!moved) return false;
    }
    // Native X-Tensions' C output arrives line by line, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SetHostErrorStream(hostErrors_);
    try {
        reader_ = std::thread([this] { ReadLoop(); });
    } catch (const std::system_error&) {
        return false;
    }
    window_.beforeMessage = [this] { Drain(); };
    return true;
}

// Puts back what Start changed.
void OutputCapture::Undo() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (Stream& stream : streams_) {
        if (stream.saved >= 0) dup2(stream.saved, stream.descriptor);
        CloseIfOpen(stream.saved);
        CloseIfOpen(stream.read);
    }
    CloseIfOpen(wake_[0]);
    CloseIfOpen(wake_[1]);
    SetHostErrorStream(nullptr);
    if (hostErrors_ != nullptr) std::fclose(hostErrors_);
    hostErrors_ = nullptr;
}

// The caller holds ScreenMutex(). With endLine false an unfinished tail waits in pending for the
// next call: with "ab" pending, a read of "c", a newline and "d" finds the newline at index 3,
// writes "abc" and keeps "d".
bool OutputCapture::ReadAvailable(Stream& stream, bool endLine) {
    if (stream.read < 0) return false;
    char buffer[4096];
    bool open = true;
    for (;;) {
        ssize_t got = read(stream.read, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            open = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
        // Only the new bytes are searched: a long line is scanned once, not
        // again after every read.
        std::size_t from = stream.pending.size();
        stream.pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = stream.pending.find('\n', from)) != std::string::npos; start = from = end + 1) {
            window_.WriteMarkedLine(stream.marker, std::string_view(stream.pending).substr(start, end - start));
        }
        stream.pending.erase(0, start);
    }
    if (endLine && !stream.pending.empty()) {
        window_.WriteMarkedLine(stream.marker, stream.pending);
        stream.pending.clear();
    }
    return open;
}

void OutputCapture::Drain() {
    if (!active_) return;
    std::fflush(stdout);
    std::fflush(stderr);
    std::lock_guard lock(ScreenMutex());
    for (Stream& stream : streams_) ReadAvailable(stream, true);
}

void OutputCapture::Settle() {
    if (!active_) return;
    std::fflush(stdout);
    std::fflush(stderr);
    pollfd watched[2] = {{streams_[0].read, POLLIN, 0}, {streams_[1].read, POLLIN, 0}};
    // The zero timeout makes this a mere look: with both pipes empty, neither the mutex nor a read
    // is needed.
    if (poll(watched, 2, 0) <= 0) return;
    std::lock_guard lock(ScreenMutex());
    for (Stream& stream : streams_) ReadAvailable(stream, false);
}

void OutputCapture::ReadLoop() {
    pollfd watched[3] = {{streams_[0].read, POLLIN, 0}, {streams_[1].read, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
        if (poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Output may still be in the pipes when the wake byte arrives; the Drain in Stop collects
        // it after the join.
        if (watched[2].revents != 0) return;
        std::lock_guard lock(ScreenMutex());
        for (int i = 0; i < 2; ++i) {
            // A pipe that the X-Tension closed is watched no more.
            if (watched[i].revents != 0 && !ReadAvailable(streams_[i], false)) watched[i].fd = -1;
        }
    }
}

void OutputCapture::Stop() {
    if (!active_) return;
    std::fflush(stdout);
    std::fflush(stderr);
    // What is in the pipes now was written before the descriptors went back.
    for (Stream& stream : streams_) dup2(stream.saved, stream.descriptor);
    char wake = 0;
    while (write(wake_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    reader_.join();
    // This must precede clearing active_, since Drain does nothing once that is false.
    Drain();
    active_ = false;
    window_.beforeMessage = nullptr;
    Undo();
}

}  // namespace xthost
