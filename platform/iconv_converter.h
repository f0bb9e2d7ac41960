// An iconv conversion descriptor, closed when it goes. Header-only, so that
// the stand-in and the reference host share it without exporting it.
#pragma once

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>

namespace platform {

class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}
    ~IconvConverter() {
        if (IsOpen()) iconv_close(descriptor_);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool IsOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can of [*in, *in + *inLeft) and appends the
    // output; stops at the end of the input or at an error, and returns the
    // errno of that error (0 at the end). Null input flushes the shift state.
    int Convert(char** in, std::size_t* inLeft, std::string& output) {
        std::array<char, 4096> chunk{};
        for (;;) {
            char* out = chunk.data();
            std::size_t outLeft = chunk.size();
            const std::size_t result = iconv(descriptor_, in, inLeft, &out, &outLeft);
            const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
            output.append(chunk.data(), chunk.size() - outLeft);
            if (error != E2BIG) return error;
        }
    }

private:
    iconv_t descriptor_;
};

}  // namespace platform
