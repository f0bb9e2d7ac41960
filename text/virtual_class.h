// The common base of the library's classes: it keeps the class name of the
// object as text, for whoever inspects an object in a debugger or a dump.
#pragma once

#include <cstdint>

class VirtualClass {
public:
    explicit VirtualClass(const char* className) noexcept : className_(className), status_(1) {}
    VirtualClass(const VirtualClass&) noexcept = default;
    VirtualClass& operator=(const VirtualClass&) noexcept = default;
    virtual ~VirtualClass() = default;

protected:
    const char* className_;
    std::int32_t status_;
};
