#pragma once

#include <array>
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
// before the fork, since a forked child of a threaded process may only exec.
inline int runProgram(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {}) {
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
    const pid_t pid = fork();
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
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
