// TSK's last error as one line of text, for warnings and refusals.
#pragma once

#include <string>

namespace xthost {

// The text TSK gives for its last error, line feeds made spaces; clears it.
std::string TakeTskError();

}  // namespace xthost
