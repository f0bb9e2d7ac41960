// An X-Tension loaded as the host loads one: the library opened with
// dlopen and its entry points looked up by name. Only XT_Init is required.
#pragma once

#include <string>

#include "extension/exports.h"

namespace xthost {

class XTension {
public:
    // Null entry points and a reason in Error() when the library cannot be
    // loaded or lacks XT_Init.
    explicit XTension(const std::string& path);
    ~XTension();
    XTension(const XTension&) = delete;
    XTension& operator=(const XTension&) = delete;

    bool Loaded() const { return Init != nullptr; }
    const std::string& Error() const { return error_; }

    decltype(&XT_Init) Init = nullptr;
    decltype(&XT_Done) Done = nullptr;
    decltype(&XT_About) About = nullptr;
    decltype(&XT_Prepare) Prepare = nullptr;
    decltype(&XT_Finalize) Finalize = nullptr;
    decltype(&XT_ProcessItem) ProcessItem = nullptr;
    decltype(&XT_ProcessItemEx) ProcessItemEx = nullptr;
    decltype(&XT_ProcessSearchHit) ProcessSearchHit = nullptr;

private:
    void* library_ = nullptr;
    std::string error_;
};

// XT_Init's first argument: host version 21.4 (2140 in the upper 16 bits),
// service release 0, interface language 0.
inline constexpr std::uint32_t kHostVersion = 2140u << 16;
// XT_Init's flags.
namespace init_flag {
inline constexpr std::uint32_t kForensics = 0x01;
inline constexpr std::uint32_t kAboutOnly = 0x40;
}  // namespace init_flag

}  // namespace xthost
