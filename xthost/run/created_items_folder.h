// The data of the items an X-Tension created, written to a folder of the
// examiner's choice so that what a carving script found can be looked at.
#pragma once

#include <string>

#include "xthost/evidence/evidence.h"
#include "xthost/run/run.h"

namespace xthost {

// Makes the folder when it is missing; false with a reason when it cannot
// be made, is no folder, or already holds files (nothing is overwritten).
bool PrepareCreatedItemsFolder(const std::string& folder, std::string& error);

// Writes each created item's data of every volume into the folder, one file
// per item named "<volume>-<item ID>-<name>", and records the names in the
// outcome. False with a reason at the first file that cannot be written
// whole; the files written before it stay.
bool WriteCreatedItems(const std::string& folder, const Evidence& evidence, RunOutcome& outcome, std::string& error);

// The part of a file name that an item's name gives: no separators, no
// control characters, no leading dot, at most 200 bytes of UTF-8.
std::string SafeFileNamePart(const std::u16string& name);

}  // namespace xthost
