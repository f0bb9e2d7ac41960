#include "xthost/terminal/file_dialogs.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/stand_in_host.h"
#include "xthost/terminal/screen.h"
#include "xthost/text.h"

namespace xthost {
namespace {

struct Answers {
    std::vector<std::string> pending;  // --select files not yet handed out
    bool given = false;
};

Answers answers;

bool WantsSeveral(const OPENFILENAMEW* record) {
    return (record->Flags & OFN_ALLOWMULTISELECT) != 0 && (record->Flags & OFN_EXPLORER) != 0;
}

// Asks on the terminal: one file, or several (one per line) for a dialog
// that takes several; an empty line ends (or cancels).
std::vector<std::string> Ask(const OPENFILENAMEW* record, bool isSave) {
    std::string title = record->lpstrTitle != nullptr ? ToUtf8(record->lpstrTitle) : (isSave ? "Save as" : "Open");
    bool several = WantsSeveral(record);
    std::FILE* prompt = HostErrorStream();
    std::fprintf(prompt, "%s\n%s", title.c_str(),
                 several ? "Files, one per line (an empty line ends): " : "File (an empty line cancels): ");
    std::fflush(prompt);
    std::vector<std::string> files;
    std::string line;
    while (std::getline(std::cin, line) && !line.empty()) {
        files.push_back(line);
        if (!several) break;
        std::fputs("> ", prompt);
        std::fflush(prompt);
    }
    return files;
}

BOOL Answer(OPENFILENAMEW* record, int isSave, void*) {
    std::vector<std::string> files;
    if (answers.given) {
        // A dialog for several files takes all that are left; others one each.
        std::size_t take = WantsSeveral(record) ? answers.pending.size() : std::min<std::size_t>(1, answers.pending.size());
        files.assign(answers.pending.begin(), answers.pending.begin() + static_cast<std::ptrdiff_t>(take));
        answers.pending.erase(answers.pending.begin(), answers.pending.begin() + static_cast<std::ptrdiff_t>(take));
    } else if (isatty(STDIN_FILENO)) {
        files = Ask(record, isSave != 0);
    }
    if (files.empty()) return FALSE;
    // The dialog gives full paths.
    std::vector<std::u16string> paths;
    for (const std::string& file : files) {
        paths.push_back(ToUtf16(std::filesystem::absolute(file).lexically_normal().string()));
    }
    std::vector<const char16_t*> pointers;
    for (const std::u16string& path : paths) pointers.push_back(path.c_str());
    return StandIn_AnswerFileDialog(record, pointers.data(), pointers.size());
}

}  // namespace

void AnswerFileDialogs(const std::vector<std::string>& selection, bool given) {
    answers.pending = selection;
    answers.given = given;
    StandIn_SetFileDialogHandler(&Answer, nullptr);
}

}  // namespace xthost
