// An X-Tension loaded as the host loads one: the library opened with
// dlopen and its entry points looked up by name. Only XT_Init is required.
#pragma once

#include <string>

#include "extension/entry_points.h"

namespace xthost {

class XTension : public extension::EntryPoints {
public:
    // Null entry points and a reason in Error() when the library cannot be
    // loaded or lacks XT_Init.
    explicit XTension(const std::string& path);
    ~XTension();
    XTension(const XTension&) = delete;
    XTension& operator=(const XTension&) = delete;

    bool Loaded() const { return Init != nullptr; }
    const std::string& Error() const { return error_; }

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
