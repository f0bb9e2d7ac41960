// Text of the extension as a Python str.
#pragma once

#include "text/py_ref.h"
#include "text/vell_cp_string.h"

namespace extension {

// The text as a str, through UTF-16; null with the error pending when it
// cannot be made.
PyRef PythonText(const VellCPString& text);

}  // namespace extension
