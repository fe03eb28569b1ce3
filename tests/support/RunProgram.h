#pragma once

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Runs `args` (the program's path first) and waits for it: its exit status, or -1 when it did not
// exit by itself. `env` is set over the test's own environment for the program alone; it is built
// before the fork, since a forked child of a threaded process may only exec. With `standardError`
// the program's standard error is read into it; arguments go to the program as they are, no shell
// between, so they may hold anything a shell would have to quote.
inline int runProgram(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {},
                      std::string* standardError = nullptr) {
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
    if (standardError != nullptr && pipe(errPipe.data()) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (standardError != nullptr) {
            dup2(errPipe[1], STDERR_FILENO);
            close(errPipe[0]);
            close(errPipe[1]);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (standardError != nullptr) {
        close(errPipe[1]);
        std::array<char, 4096> chunk{};
        for (ssize_t n; (n = read(errPipe[0], chunk.data(), chunk.size())) != 0;) {
            if (n > 0) {
                standardError->append(chunk.data(), static_cast<std::size_t>(n));
            } else if (errno != EINTR) {
                break;
            }
        }
        close(errPipe[0]);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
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
