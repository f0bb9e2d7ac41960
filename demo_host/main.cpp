// A demonstration host: loads an X-Tension (Quillon.so by default), starts
// and stops it as X-Ways Forensics does, and shows the host's message window
// on standard output.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "extension/exports.h"
#include "tests/support/recording_host.h"

// Looks up XT_Init and XT_Done in the library named by the first argument, installs a printing
// handler for messages, then calls the two in order. The exit code is 0 only if XT_Init returned
// zero or more; a failed load, a missing export or a negative result gives 1.
int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "./Quillon.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "demo_host: cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    auto init = reinterpret_cast<decltype(&XT_Init)>(dlsym(library, "XT_Init"));
    auto done = reinterpret_cast<decltype(&XT_Done)>(dlsym(library, "XT_Done"));
    if (init == nullptr || done == nullptr) {
        std::fprintf(stderr, "demo_host: %s is not an X-Tension\n", path.c_str());
        return 1;
    }

    // Set before init runs, so that messages sent during the start are printed too. Null text
    // prints as empty, and line breaks come from the text alone.
    testhost::answers().OutputMessage = [](const char16_t* text, std::uint32_t) {
        std::printf("[message window] %s", testhost::ToUtf8(text == nullptr ? u"" : text).c_str());
        std::fflush(stdout);
    };

    // The first argument holds 2140 in its upper 16 bits and zero in the lower ones: 0x085C0000.
    const std::int32_t started = init(2140u << 16, 0x01, nullptr, nullptr);
    std::printf("XT_Init returned %d\n", started);
    // After a negative result done is not called; zero still counts as started.
    if (started >= 0) std::printf("XT_Done returned %d\n", done(nullptr));
    std::printf("%zu line(s) in the message window, %zu host call(s)\n", testhost::Messages().size(),
                testhost::Calls().size());
    // init and done point into the library, so it is unloaded only after the last call through
    // them.
    dlclose(library);
    return started >= 0 ? 0 : 1;
}
