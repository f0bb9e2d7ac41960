// Quillon serves every script by its statement instead of calling its entry
// points directly when QUILLON_CALLS_AS_STATEMENTS is set as it starts. The
// guard sets the switch when asked and always clears it when it goes, so that
// a failed assertion in between cannot leave it set for the cases after it.
#pragma once

#include <cstdlib>

namespace testhost {

class CallsAsStatements {
public:
    explicit CallsAsStatements(bool asStatements = true) {
        if (asStatements) setenv(kSwitch, "1", 1);
    }
    ~CallsAsStatements() { unsetenv(kSwitch); }
    CallsAsStatements(const CallsAsStatements&) = delete;
    CallsAsStatements& operator=(const CallsAsStatements&) = delete;

private:
    static constexpr const char* kSwitch = "QUILLON_CALLS_AS_STATEMENTS";
};

}  // namespace testhost
