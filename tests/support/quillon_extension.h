// Loads Quillon.so into the test host the way X-Ways loads an X-Tension
// (dlopen, RTLD_LOCAL) and resolves its eight entry points.
#pragma once

#include <string>

#include "extension/entry_points.h"

namespace testhost {

class QuillonExtension : public extension::EntryPoints {
public:
    // Loads the extension built beside the tests; fails the test when it cannot.
    QuillonExtension();
    explicit QuillonExtension(const std::string& path);
    QuillonExtension(const QuillonExtension&) = delete;
    QuillonExtension& operator=(const QuillonExtension&) = delete;
    // Unloads it as the host does; the extension may keep itself loaded.
    ~QuillonExtension();

    bool Loaded() const { return library_ != nullptr; }

    // The version argument of a plausible host: 21.4, release 0, English.
    static constexpr std::uint32_t kVersion = 2140u << 16;
    // XT_Init as the host calls it before a run.
    std::int32_t Start() { return Init(kVersion, 0x01, nullptr, nullptr); }

private:
    void* library_ = nullptr;
};

// The path of the Quillon.so that the tests were built with.
std::string QuillonPath();

}  // namespace testhost
