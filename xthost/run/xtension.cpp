#include "xthost/run/xtension.h"

#include <dlfcn.h>

namespace xthost {
namespace {

template <typename Entry>
void Resolve(void* library, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(dlsym(library, name));
}

}  // namespace

XTension::XTension(const std::string& path) {
    // As the host loads it: its symbols stay its own (RTLD_LOCAL).
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* reason = dlerror();
        error_ = "cannot load the X-Tension " + path + ": " + (reason != nullptr ? reason : "unknown error");
        return;
    }
    Resolve(library_, "XT_Init", Init);
    if (Init == nullptr) {
        error_ = path + " is not an X-Tension: it exports no XT_Init";
        return;
    }
    Resolve(library_, "XT_Done", Done);
    Resolve(library_, "XT_About", About);
    Resolve(library_, "XT_Prepare", Prepare);
    Resolve(library_, "XT_Finalize", Finalize);
    Resolve(library_, "XT_ProcessItem", ProcessItem);
    Resolve(library_, "XT_ProcessItemEx", ProcessItemEx);
    Resolve(library_, "XT_ProcessSearchHit", ProcessSearchHit);
}

XTension::~XTension() {
    // The library stays loaded until the process ends: an X-Tension that
    // embeds an interpreter may leave exit handlers that point into it.
}

}  // namespace xthost
