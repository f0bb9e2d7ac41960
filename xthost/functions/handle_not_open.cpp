/*
 * Looks a handle up and, when a non-null one names nothing, writes a line to the host's error
 * stream, once for each pair of function and call site. The pairs already said and the script-site
 * callback share one mutex. It is released before the screen's mutex is taken, so the two are not
 * held together here.
 */
#include "xthost/functions/handle_not_open.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "xthost/functions/xwf_support.h"
#include "xthost/terminal/screen.h"

namespace xthost {
namespace {

struct CallSites {
    std::mutex mutex;
    std::function<std::string()> scriptSite;
    std::set<std::pair<std::string, std::string>> said;  // function, site
};

CallSites& Sites() {
    // Never destroyed: scripts' threads may still call while statics end.
    static auto* sites = new CallSites;
    return *sites;
}

}  // namespace

void SetScriptCallSite(std::function<std::string()> callSite) {
    std::lock_guard lock(Sites().mutex);
    Sites().scriptSite = std::move(callSite);
}

void ForgetHandleCallSites() {
    std::lock_guard lock(Sites().mutex);
    Sites().said.clear();
}

const HandleTarget* OpenTargetOf(void* handle, const char* function, const void* caller) {
    const HandleTarget* target = TargetOf(handle);
    if (target != nullptr || handle == nullptr) return target;
    CallSites& sites = Sites();
    std::string site;
    {
        std::lock_guard lock(sites.mutex);
        // The callback runs with the mutex held, so it must not come back into this file's
        // functions: the mutex is not recursive.
        if (sites.scriptSite) site = sites.scriptSite();
        if (site.empty()) {
            char address[32];
            std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(caller));
            site = address;
        }
        // The handle's value is not part of the key: a loop passing 0x7 and then 0x8 from one site
        // is reported for 0x7 only.
        if (!sites.said.emplace(function, site).second) return nullptr;
    }
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    // Handles lie above 2^32: a smaller value is most likely an item ID.
    const char* guess = value <= 0xFFFFFFFF ? " (an item ID?)" : "";
    std::lock_guard lock(ScreenMutex());
    ProgressWindow& progress = Host::Instance().Progress();
    progress.Lift();
    std::fprintf(HostErrorStream(),
                 "xthost: %s at %s: 0x%" PRIxPTR
                 " is not an open handle%s; answered as nothing here, undefined in the real host "
                 "(said once for this call)\n",
                 function, site.c_str(), value, guess);
    std::fflush(HostErrorStream());
    progress.Restore();
    return nullptr;
}

}  // namespace xthost
