// A function that the host installs with a context pointer, read and
// replaced from any thread.
#pragma once

#include <mutex>

namespace platform {

template <typename Function>
class HostCallback {
public:
    struct Installed {
        Function function;
        void* context;
    };

    void Set(Function function, void* context) {
        std::lock_guard lock(mutex_);
        installed_ = {function, function != nullptr ? context : nullptr};
    }

    // A copy, so that the function is called without the lock held.
    Installed Get() {
        std::lock_guard lock(mutex_);
        return installed_;
    }

private:
    std::mutex mutex_;
    Installed installed_{nullptr, nullptr};
};

}  // namespace platform
