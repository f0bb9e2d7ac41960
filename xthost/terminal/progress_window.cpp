/*
 * Keeps the text and state of a one-line bar and repaints that line in place on the host's error
 * stream. The setters store their value under ScreenMutex() and leave it to Draw whether to paint.
 * Lift erases the line but keeps the visible state, so that Restore can repaint it; after Hide
 * nothing is painted until the next Show.
 */
#include "xthost/terminal/progress_window.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "xthost/terminal/screen.h"
#include "xthost/text.h"

namespace xthost {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(50);
constexpr std::size_t kBarWidth = 20;

std::size_t TerminalWidth() {
    winsize size{};
    if (ioctl(fileno(HostErrorStream()), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// Cuts UTF-8 text to at most `width` characters without splitting one.
std::string Fit(const std::string& text, std::size_t width) {
    // Continuation bytes are not counted: with width 2, "aéb" is cut at byte 3, before the b, and
    // é stays whole.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters++ == width) return text.substr(0, i);
    }
    return text;
}

}  // namespace

void ProgressWindow::Show(std::u16string_view caption) {
    std::lock_guard lock(ScreenMutex());
    caption_ = ToUtf8(caption);
    description_.clear();
    percent_ = 0;
    visible_ = true;
    Draw(true);
}

void ProgressWindow::SetPercentage(std::uint32_t percent) {
    std::lock_guard lock(ScreenMutex());
    bool changed = percent != percent_;
    percent_ = percent;
    if (changed) Draw(false);
}

void ProgressWindow::SetDescription(std::u16string_view description) {
    std::lock_guard lock(ScreenMutex());
    description_ = ToUtf8(description);
    Draw(false);
}

void ProgressWindow::Hide() {
    std::lock_guard lock(ScreenMutex());
    Lift();
    visible_ = false;
}

void ProgressWindow::Lift() {
    std::lock_guard lock(ScreenMutex());
    if (!enabled_ || !drawn_) return;
    std::FILE* out = HostErrorStream();
    std::fputs("\r\x1b[K", out);
    std::fflush(out);
    drawn_ = false;
}

void ProgressWindow::Restore() {
    std::lock_guard lock(ScreenMutex());
    if (visible_) Draw(true);
}

void ProgressWindow::Draw(bool force) {
    if (!enabled_ || !visible_) return;
    auto now = std::chrono::steady_clock::now();
    // An update within 50 ms of the last paint is only stored and appears with the next one. After
    // a Lift drawn_ is false, so the next update paints at once.
    if (!force && drawn_ && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    if (beforeDraw) beforeDraw();
    std::uint32_t shown = std::min<std::uint32_t>(percent_, 100);
    // Rounds down: 47 percent gives 20 * 47 / 100 = 9 marks.
    std::size_t filled = kBarWidth * shown / 100;
    std::string line = caption_ + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                       std::to_string(shown) + "%";
    if (!description_.empty()) line += " " + description_;
    std::FILE* out = HostErrorStream();
    // One column stays free so that the line does not wrap; the erase clears a single row.
    std::fprintf(out, "\r\x1b[K%s", Fit(line, TerminalWidth() - 1).c_str());
    std::fflush(out);
    drawn_ = true;
}

}  // namespace xthost
