/*
 * Takes TSK's pending error as trimmed text, empty if there is none.
 */
#include "xthost/evidence/tsk_error.h"

#include <algorithm>

#include <tsk/libtsk.h>

namespace xthost {

std::string TakeTskError() {
    const char* text = tsk_error_get();
    // Copied before the reset, because text points into TSK's own storage.
    std::string error = text != nullptr ? text : "";
    tsk_error_reset();
    std::replace(error.begin(), error.end(), '\n', ' ');
    while (!error.empty() && error.back() == ' ') error.pop_back();
    return error;
}

}  // namespace xthost
