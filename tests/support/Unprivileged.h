#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

// File permissions do not stop root, and the tests often run as root (CI does). To see what a
// player sees when a file is not theirs to write, these run code as the unprivileged "nobody".
namespace unprivileged {

inline constexpr uid_t kUser = 65534;
inline constexpr gid_t kGroup = 65534;

// Lets the unprivileged user create files in `folder`. A tester who is not root owns it already.
inline bool share(const std::filesystem::path& folder) { return geteuid() != 0 || chown(folder.c_str(), kUser, kGroup) == 0; }

// Runs `body` in a child process, as nobody when the tests run as root, and returns its exit code
// (-1 when it did not exit normally). Only the child drops its rights; the test goes on as before.
inline int run(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kGroup) != 0 || setuid(kUser) != 0)) _exit(126);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace unprivileged
