// The script list: the selected scripts as Python.cfg holds them, UTF-16
// entries each ended by a zero unit, the whole closed by an empty entry.
// An entry ending in ".py" is a script; any other entry is a folder entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "extension/script_entries.h"

namespace extension {

// The list, or null when there is none. It stays put until the next
// DiscardScriptList, LoadScriptList or StoreScriptSelection.
const char16_t* ScriptList() noexcept;

// The list's entries as the runner reads them, taken apart once when the
// list is replaced (empty when there is no list).
const std::vector<ScriptEntry>& ScriptEntries() noexcept;

// Changes whenever the list is replaced or discarded.
std::uint64_t ScriptListVersion() noexcept;

void DiscardScriptList() noexcept;

// Loads Python.cfg from the host folder. A missing or unreadable file, or a
// short read, leaves no list and reports nothing.
void LoadScriptList();

// Writes the file dialog's selection (at most maxUnits units) to Python.cfg
// and makes it the list, also when the file cannot be written.
void StoreScriptSelection(const char16_t* selection, std::size_t maxUnits);

}  // namespace extension
