// Answers the X-Tension's file dialogs for the examiner: from the files
// given with --select or, when none were given and standard input is a
// terminal, by asking on the terminal; otherwise the dialog is cancelled.
#pragma once

#include <string>
#include <vector>

namespace xthost {

// Installs the answerer with the platform layer. `given` tells whether
// --select was used (an empty selection then cancels every dialog).
void AnswerFileDialogs(const std::vector<std::string>& selection, bool given);

}  // namespace xthost
