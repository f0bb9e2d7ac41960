// A call that breaks a host function's contract (a flag the host does not
// define, a buffer where none may be given): the real host might misread it
// or crash, so xthost refuses the call as a failed one, touches none of its
// pointers and says so on its error stream, one line per call:
//     xthost: contract fault: XWF_GetUserInput: flag 0x01 with a buffer
#pragma once

#include <string_view>

namespace xthost {

void ReportContractFault(std::string_view function, std::string_view fault);

}  // namespace xthost
