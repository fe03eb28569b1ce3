#pragma once

#include <poll.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// Runs `args` (the program's path first) and waits for it: its exit status, or -1 when it did not
// exit by itself. `env` is set over the test's own environment for the program alone; it is built
// before the fork, since a forked child of a threaded process may only exec. With `standardError`
// (`standardOutput`) the program's standard error (output) is read into it, and `usage` gets what
// the program used (its peak resident memory, its processor time); arguments go to the program as
// they are, no shell between, so they may hold anything a shell would have to quote.
inline int runProgram(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {},
                      std::string* standardError = nullptr, std::string* standardOutput = nullptr, rusage* usage = nullptr) {
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : env) replaced |= entry.rfind(name + "=", 0) == 0;
        if (!replaced) variables.push_back(entry);
    }
    for (const auto& [name, value] : env) variables.push_back(name + "=" + value);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::array<int, 2> errPipe{-1, -1};
    std::array<int, 2> outPipe{-1, -1};
    if (standardError != nullptr && pipe(errPipe.data()) != 0) return -1;
    if (standardOutput != nullptr && pipe(outPipe.data()) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (standardError != nullptr) {
            dup2(errPipe[1], STDERR_FILENO);
            close(errPipe[0]);
            close(errPipe[1]);
        }
        if (standardOutput != nullptr) {
            dup2(outPipe[1], STDOUT_FILENO);
            close(outPipe[0]);
            close(outPipe[1]);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Both pipes are read as they fill, so a program writing much to one never waits on the other.
    std::array<pollfd, 2> reads{pollfd{errPipe[0], POLLIN, 0}, pollfd{outPipe[0], POLLIN, 0}};
    std::array<std::string*, 2> into{standardError, standardOutput};
    for (int* writeEnd : {&errPipe[1], &outPipe[1]}) {
        if (*writeEnd >= 0) close(*writeEnd);
    }
    while (reads[0].fd >= 0 || reads[1].fd >= 0) {
        if (poll(reads.data(), reads.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < reads.size(); ++i) {
            if (reads[i].fd < 0 || reads[i].revents == 0) continue;
            std::array<char, 4096> chunk{};
            const ssize_t n = read(reads[i].fd, chunk.data(), chunk.size());
            if (n > 0) {
                into[i]->append(chunk.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(reads[i].fd);
                reads[i].fd = -1;
            }
        }
    }
    int status = 0;
    rusage used{};
    if (pid < 0 || wait4(pid, &status, 0, &used) != pid) return -1;
    if (usage != nullptr) *usage = used;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct CommandOutput {
    int status = -1;
    std::string out;
};

// Runs `command` through the shell and waits for it: its exit status (-1 when it did not exit by
// itself) and what it wrote on standard output.
inline CommandOutput runCommand(const std::string& command) {
    CommandOutput o;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) o.out.append(chunk.data(), n);
        const int raw = pclose(pipe);
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return o;
}
