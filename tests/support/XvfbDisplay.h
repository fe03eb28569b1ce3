#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <string>

// A display for tests that open windows: the one in DISPLAY when set, else a private Xvfb that
// picks a free display number itself (-displayfd) and is stopped afterwards. Mesa draws in
// software either way, so pictures do not depend on the machine's GPU. Free of any test framework,
// so the window benchmark uses it too.
class XvfbDisplay {
public:
    XvfbDisplay() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        const char* existing = std::getenv("DISPLAY");
        if (existing != nullptr && *existing != '\0') {
            ready_ = true;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        // Xvfb writes the display number once it accepts clients; EOF means it never started.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            stop();
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ready_ = true;
    }
    ~XvfbDisplay() { stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // False when there is no display and Xvfb is missing or failed: window tests skip then.
    bool ready() const { return ready_; }

private:
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        unsetenv("DISPLAY");
    }

    pid_t pid_ = -1;
    bool ready_ = false;
};
