// The line feed "\n" in code page 437, built when the library is loaded.
#pragma once

#include "text/vell_cp_string.h"

extern const VellCPString NewLine;
