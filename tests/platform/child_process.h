// Runs a check in a child process, for what must not touch the test
// process itself: its standard output, its terminal, its user.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// The child's exit status: what check returned, or -1 when it did not end
// normally.
inline int RunInChild(const std::function<int()>& check) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int result = check();
        std::fflush(nullptr);
        _exit(result);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Gives up the superuser's rights, which permissions do not bind; 0 when
// the process is now unprivileged.
inline int DropPrivileges() {
    constexpr uid_t nobody = 65534;
    if (geteuid() != 0) return 0;
    return setgid(nobody) == 0 && setuid(nobody) == 0 ? 0 : 1;
}
