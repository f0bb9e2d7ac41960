#include "xthost/terminal/input_dialog.h"

#include <algorithm>

#include "xthost/terminal/control_pictures.h"

namespace xthost {

bool IsPositiveNumber(std::string_view text) {
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return false;
    return text.find_first_not_of('0') != std::string_view::npos;
}

std::optional<std::string> AskAtTerminal(std::string_view prompt, std::string_view preset, bool number,
                                         std::istream& in, std::FILE* out) {
    // The prompt and preset are the X-Tension's text: a line feed in them
    // must not move the terminal's cursor.
    const std::string shown = WithControlPictures(prompt);
    const std::string presetShown = WithControlPictures(preset);
    while (true) {
        if (preset.empty()) {
            std::fprintf(out, "%s: ", shown.c_str());
        } else {
            std::fprintf(out, "%s [%s]: ", shown.c_str(), presetShown.c_str());
        }
        std::fflush(out);
        std::string line;
        if (!std::getline(in, line)) {
            // The input ended on the prompt's line: the next output starts a line.
            std::fputc('\n', out);
            std::fflush(out);
            return std::nullopt;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!number || line.empty() || IsPositiveNumber(line)) return line;
        std::fprintf(out, "\"%s\" is not a positive number; an empty line cancels.\n",
                     WithControlPictures(line).c_str());
    }
}

}  // namespace xthost
