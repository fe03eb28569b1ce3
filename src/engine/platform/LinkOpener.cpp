#include "engine/platform/LinkOpener.h"

#include "engine/platform/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace engine {
namespace {

constexpr const char* kOpener = "xdg-open";

std::string describe(int status) {
    if (WIFEXITED(status)) return fmt::format("exit status {}", WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return fmt::format("ended by signal {}", WTERMSIG(status));
    return fmt::format("wait status {}", status);
}

// Runs on a thread of its own for as long as the opener runs.
void reap(pid_t pid, const std::string& url) {
    int status = 0;
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR) return;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::warning("{} did not open '{}' ({})", kOpener, url, describe(status));
    }
}

// The child gets no input, none of the game's files beyond standard output and error, and the
// default signal mask, whatever the game's threads have blocked.
struct SpawnSettings {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};

    SpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

}  // namespace

bool LinkOpener::isOpenable(std::string_view url) {
    for (const std::string_view scheme : {"http://", "https://", "market://"}) {
        if (url.size() > scheme.size() && url.starts_with(scheme)) {
            // Whitespace or control characters have no place in a link and could smuggle arguments.
            for (const char c : url) {
                if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
            }
            return true;
        }
    }
    return false;
}

bool LinkOpener::open(const std::string& url) {
    if (!isOpenable(url)) return false;
    std::string program = kOpener;
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    const SpawnSettings settings;
    pid_t pid = 0;
    // glibc reports a program that cannot be run here, before returning, so a desktop without
    // xdg-open is told at once.
    const int rc = posix_spawnp(&pid, kOpener, &settings.actions, &settings.attributes, argv, environ);
    if (rc != 0) {
        Log::warning("could not start {} for '{}': {}", kOpener, url, std::strerror(rc));
        return false;
    }
    try {
        std::thread(reap, pid, url).detach();
    } catch (const std::system_error& e) {
        // The opener runs all the same; only its exit goes unseen and it stays a zombie until the game ends.
        Log::warning("cannot wait for {} in the background: {}", kOpener, e.what());
    }
    return true;
}

}  // namespace engine
