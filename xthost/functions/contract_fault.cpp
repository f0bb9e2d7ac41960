#include "xthost/functions/contract_fault.h"

#include <cstdio>
#include <mutex>

#include "xthost/terminal/screen.h"

namespace xthost {

void ReportContractFault(std::string_view function, std::string_view fault) {
    // Whole lines: the progress bar shares the stream.
    std::lock_guard lock(ScreenMutex());
    std::fprintf(HostErrorStream(), "xthost: contract fault: %.*s: %.*s\n", static_cast<int>(function.size()),
                 function.data(), static_cast<int>(fault.size()), fault.data());
    std::fflush(HostErrorStream());
}

}  // namespace xthost
