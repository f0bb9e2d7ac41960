// What a script's module name means to the statements that name it.
#pragma once

#include <string>
#include <string_view>

#include "text/vell_cp_string.h"

namespace extension {

// Python's keywords, and __debug__, which is compiled as a constant: none of
// them can be imported or looked up as a module name.
bool IsReservedName(std::string_view name);

// The module name as ASCII when it is an identifier that a statement looks
// up as it stands; empty otherwise. A name beyond ASCII is normalised by the
// parser (NFKC), so it is left to the statement.
std::string PlainModuleName(const VellCPString& moduleName);

// Whether "import " + the module name imports the script: the name is an
// identifier (str.isidentifier()) and not reserved. Needs the interpreter.
bool ImportableAsWritten(const VellCPString& moduleName);

}  // namespace extension
