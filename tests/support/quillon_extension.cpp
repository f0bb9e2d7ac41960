#include "tests/support/quillon_extension.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace testhost {

std::string QuillonPath() { return QUILLON_PATH; }

QuillonExtension::QuillonExtension() : QuillonExtension(QuillonPath()) {}

QuillonExtension::QuillonExtension(const std::string& path) {
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
        return;
    }
    auto resolve = [this](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library_, name));
    };
    resolve(Init, "XT_Init");
    resolve(Done, "XT_Done");
    resolve(About, "XT_About");
    resolve(Prepare, "XT_Prepare");
    resolve(Finalize, "XT_Finalize");
    resolve(ProcessItem, "XT_ProcessItem");
    resolve(ProcessItemEx, "XT_ProcessItemEx");
    resolve(ProcessSearchHit, "XT_ProcessSearchHit");
    if (Init == nullptr || Done == nullptr) ADD_FAILURE() << path << " lacks XT_Init or XT_Done";
}

QuillonExtension::~QuillonExtension() {
    if (library_ != nullptr) dlclose(library_);
}

}  // namespace testhost
