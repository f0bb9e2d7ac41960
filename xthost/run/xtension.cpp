#include "xthost/run/xtension.h"

#include <dlfcn.h>

namespace xthost {

XTension::XTension(const std::string& path) {
    // As the host loads it: its symbols stay its own (RTLD_LOCAL).
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* reason = dlerror();
        error_ = "cannot load the X-Tension " + path + ": " + (reason != nullptr ? reason : "unknown error");
        return;
    }
    Resolve([this](const char* name) { return dlsym(library_, name); });
    if (Init == nullptr) {
        error_ = path + " is not an X-Tension: it exports no XT_Init";
        return;
    }
}

XTension::~XTension() {
    // The library stays loaded until the process ends: an X-Tension that
    // embeds an interpreter may leave exit handlers that point into it.
}

}  // namespace xthost
