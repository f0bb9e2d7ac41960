// The eight entry points as a host that loads an X-Tension holds them: each
// looked up by its exported name, null when the library lacks it.
#pragma once

#include <type_traits>

#include "extension/exports.h"

namespace extension {

struct EntryPoints {
    decltype(&XT_Init) Init = nullptr;
    decltype(&XT_Done) Done = nullptr;
    decltype(&XT_About) About = nullptr;
    decltype(&XT_Prepare) Prepare = nullptr;
    decltype(&XT_Finalize) Finalize = nullptr;
    decltype(&XT_ProcessItem) ProcessItem = nullptr;
    decltype(&XT_ProcessItemEx) ProcessItemEx = nullptr;
    decltype(&XT_ProcessSearchHit) ProcessSearchHit = nullptr;

    // Fills every entry from lookup(name), which gives the exported
    // symbol's address or null (dlsym, GetProcAddress).
    template <typename Lookup>
    void Resolve(Lookup lookup) {
        const auto resolve = [&lookup](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
                reinterpret_cast<void (*)()>(lookup(name)));
        };
        resolve(Init, "XT_Init");
        resolve(Done, "XT_Done");
        resolve(About, "XT_About");
        resolve(Prepare, "XT_Prepare");
        resolve(Finalize, "XT_Finalize");
        resolve(ProcessItem, "XT_ProcessItem");
        resolve(ProcessItemEx, "XT_ProcessItemEx");
        resolve(ProcessSearchHit, "XT_ProcessSearchHit");
    }
};

}  // namespace extension
