// The progress window: a bar with caption, percentage and description on
// the host's standard error when that is a terminal; silent otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace xthost {

class ProgressWindow {
public:
    // Draws only when `enabled` (the host passes isatty(2)).
    explicit ProgressWindow(bool enabled) : enabled_(enabled) {}

    void Show(std::u16string_view caption);
    void SetPercentage(std::uint32_t percent);
    void SetDescription(std::u16string_view description);
    void Hide();

    // Lifts the bar off the terminal line, and puts it back.
    void Lift();
    void Restore();

    // Called before the bar is drawn: a message line still open on the same
    // terminal is ended first, so that the bar does not overwrite it.
    std::function<void()> beforeDraw;

    bool Visible() const { return visible_; }
    std::uint32_t Percentage() const { return percent_; }
    const std::string& Caption() const { return caption_; }
    const std::string& Description() const { return description_; }

private:
    void Draw(bool force);

    bool enabled_;
    bool visible_ = false;
    bool drawn_ = false;
    std::string caption_;
    std::string description_;
    std::uint32_t percent_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace xthost
