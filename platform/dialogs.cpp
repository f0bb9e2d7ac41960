// The common file dialogs. There is no display: the host's handler answers
// them in place of the user, and with no handler every dialog is cancelled.
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/host_callback.h"
#include "platform/stand_in_host.h"
#include "platform/utf.h"
#include "platform/win32.h"

namespace {

// The record's full size with 8-byte pointers. ShowDialog compares lStructSize for equality with
// this and the shorter size, so a value in between is refused too.
constexpr DWORD openFileNameSize = 152;
// The record as programs built for Windows before 2000 know it, without its
// last three members; Windows still takes it.
constexpr DWORD openFileNameSizeVersion400 = 136;
constexpr char16_t separator = u'/';

// Kept per thread, so a handler running on the dialog's thread sets the code that this same caller
// reads afterwards. 0 beside a FALSE result means cancelled, not failed.
thread_local DWORD dialogError = 0;

// Created on first use and never deleted, so a dialog call made while static objects are being
// destroyed still finds it.
platform::HostCallback<StandInFileDialogHandler>& DialogHandler() {
    static auto* const handler = new platform::HostCallback<StandInFileDialogHandler>;
    return *handler;
}

// The error is cleared before the handler runs, so whatever the handler leaves there survives the
// return. The handler's result is reduced to TRUE or FALSE.
BOOL ShowDialog(LPOPENFILENAMEW record, int isSave) {
    dialogError = 0;
    if (record == nullptr) {
        dialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (record->lStructSize != openFileNameSize && record->lStructSize != openFileNameSizeVersion400) {
        dialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    const auto [function, context] = DialogHandler().Get();
    if (function == nullptr) return FALSE;  // cancelled
    return function(record, isSave, context) != 0 ? TRUE : FALSE;
}

BOOL DialogFails(DWORD error) {
    dialogError = error;
    return FALSE;
}

// Offset of the extension within a name: just past its last dot; the
// name's end when it has no dot; 0 when the dot is its last character.
std::size_t ExtensionOffset(std::u16string_view name) {
    // "a.tar.gz" gives 6, "readme" gives 6 (its length) and "name." gives 0.
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return name.size();
    if (dot + 1 == name.size()) return 0;
    return dot + 1;
}

void CopyFileTitle(OPENFILENAMEW& record, std::u16string_view name) {
    // A zero size must stop here: nMaxFileTitle - 1 would wrap to a huge unsigned length.
    if (record.lpstrFileTitle == nullptr || record.nMaxFileTitle == 0) return;
    // The size counts the NUL, so "notes.txt" with room for 5 is cut to "note"; the cut is not
    // reported as an error.
    const std::size_t length = std::min<std::size_t>(name.size(), record.nMaxFileTitle - 1);
    std::copy_n(name.begin(), length, record.lpstrFileTitle);
    record.lpstrFileTitle[length] = u'\0';
}

// Tells the caller how many units the selection needs, as the dialog does
// in the buffer's first two bytes.
BOOL BufferTooSmall(OPENFILENAMEW& record, std::size_t needed) {
    if (record.lpstrFile != nullptr && record.nMaxFile >= 1) {
        // One UTF-16 unit is those two bytes, so a need of 70000 is stored as 0xFFFF.
        record.lpstrFile[0] = static_cast<char16_t>(std::min<std::size_t>(needed, 0xFFFF));
    }
    return DialogFails(FNERR_BUFFERTOOSMALL);
}

// "/home/a.txt" has 11 units and needs 12, or 13 with doubleNul. Its name starts at 6 and its
// extension at 6 + 2 = 8.
BOOL AnswerSingle(OPENFILENAMEW& record, std::u16string_view path, bool doubleNul) {
    const std::size_t needed = path.size() + (doubleNul ? 2 : 1);
    if (needed > record.nMaxFile) return BufferTooSmall(record, needed);
    char16_t* end = std::copy(path.begin(), path.end(), record.lpstrFile);
    *end = u'\0';
    if (doubleNul) end[1] = u'\0';
    const std::size_t slash = path.rfind(separator);
    const std::size_t nameOffset = slash == std::u16string_view::npos ? 0 : slash + 1;
    const std::size_t extension = ExtensionOffset(path.substr(nameOffset));
    record.nFileOffset = static_cast<WORD>(nameOffset);
    // 0 marks a trailing dot and must pass through without the name's offset added. A name without
    // a dot gives the index of the NUL.
    record.nFileExtension = static_cast<WORD>(extension == 0 ? 0 : nameOffset + extension);
    CopyFileTitle(record, path.substr(nameOffset));
    return TRUE;
}

// Writes the folder, then each bare name, all NUL-terminated, then one more NUL. "/d/a.txt" and
// "/d/b.txt" become "/d", "a.txt", "b.txt" and take 3 + 6 + 6 + 1 = 16 units.
BOOL AnswerMultiple(OPENFILENAMEW& record, const std::vector<std::u16string_view>& paths) {
    const std::size_t slash = paths.front().rfind(separator);
    if (slash == std::u16string_view::npos) return DialogFails(CDERR_DIALOGFAILURE);
    // Empty for files right under the root; the comparison below needs this form, while the buffer
    // gets "/".
    const std::u16string_view sharedFolder = paths.front().substr(0, slash);
    // The folder keeps its separator only when it is the root.
    const std::u16string_view folder = slash == 0 ? paths.front().substr(0, 1) : sharedFolder;
    std::vector<std::u16string_view> names;
    std::size_t needed = folder.size() + 1 + 1;
    for (const std::u16string_view path : paths) {
        // One folder holds every selected file.
        const std::size_t pathSlash = path.rfind(separator);
        // A path ending in a separator is refused because its empty name would read as the end of
        // the list.
        if (pathSlash == std::u16string_view::npos || path.substr(0, pathSlash) != sharedFolder ||
            pathSlash + 1 == path.size()) {
            return DialogFails(CDERR_DIALOGFAILURE);
        }
        names.push_back(path.substr(pathSlash + 1));
        needed += names.back().size() + 1;
    }
    // Checked once every path has passed, so a refused selection leaves the buffer untouched.
    if (needed > record.nMaxFile) return BufferTooSmall(record, needed);
    char16_t* next = std::copy(folder.begin(), folder.end(), record.lpstrFile);
    *next++ = u'\0';
    for (const std::u16string_view name : names) {
        next = std::copy(name.begin(), name.end(), next);
        *next++ = u'\0';
    }
    *next = u'\0';
    record.nFileOffset = static_cast<WORD>(folder.size() + 1);
    record.nFileExtension = 0;
    return TRUE;
}

}  // namespace

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW record) { return ShowDialog(record, 0); }

BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW record) { return ShowDialog(record, 1); }

DWORD WINAPI CommDlgExtendedError() { return dialogError; }

void StandIn_SetFileDialogHandler(StandInFileDialogHandler handler, void* context) {
    DialogHandler().Set(handler, context);
}

// Lets a handler choose the code for its failure: set it, then return 0.
void StandIn_SetDialogError(DWORD error) { dialogError = error; }

// Meant for use inside a handler, which can return this result as its own. One file takes the
// single-path layout, several the folder-and-names layout.
BOOL StandIn_AnswerFileDialog(OPENFILENAMEW* record, const char16_t* const* files, std::size_t count) {
    if (record == nullptr || record->lpstrFile == nullptr) return DialogFails(CDERR_INITIALIZATION);
    if (files == nullptr || count == 0) return DialogFails(CDERR_DIALOGFAILURE);
    try {
        std::vector<std::u16string_view> paths;
        for (std::size_t i = 0; i < count; ++i) {
            if (files[i] == nullptr || files[i][0] == u'\0') return DialogFails(CDERR_DIALOGFAILURE);
            paths.emplace_back(files[i], platform::Utf16Length(files[i]));
        }
        // Both flags are required; with only one of them, a single file is still accepted but
        // several are refused.
        const bool explorerMultiSelect =
            (record->Flags & (OFN_ALLOWMULTISELECT | OFN_EXPLORER)) == (OFN_ALLOWMULTISELECT | OFN_EXPLORER);
        // Drops the code of an earlier failed answer, so a handler can try again with other files.
        dialogError = 0;
        if (count == 1) return AnswerSingle(*record, paths.front(), explorerMultiSelect);
        if (!explorerMultiSelect) return DialogFails(CDERR_DIALOGFAILURE);
        return AnswerMultiple(*record, paths);
    } catch (...) {
        return DialogFails(CDERR_DIALOGFAILURE);
    }
}
