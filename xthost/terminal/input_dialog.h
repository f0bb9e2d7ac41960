// The X-Tension's input dialog (XWF_GetUserInput) answered at the terminal:
// the prompt on a line of its own with the preset shown, as the host's
// dialog shows it in its field, and a number asked for again until the
// answer is one, as the host's dialog accepts nothing else.
#pragma once

#include <cstdio>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace xthost {

// Whether `text` is a positive number the host gives back (at most 18
// digits, not 0).
bool IsPositiveNumber(std::string_view text);

// Writes the prompt to `out` ("Name? [Ann]: " with a preset) and reads a
// line from `in`. For a number, an answer that is not one is said and
// asked again; an empty line gives up (cancel). Nothing when the input
// ends (Ctrl-D cancels).
std::optional<std::string> AskAtTerminal(std::string_view prompt, std::string_view preset, bool number,
                                         std::istream& in, std::FILE* out);

}  // namespace xthost
