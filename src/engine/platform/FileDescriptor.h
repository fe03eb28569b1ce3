#pragma once

#include <string>

namespace engine {

// An open POSIX file descriptor, closed when it goes; -1 holds nothing.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// "`what`: <the text of errno>", for a failed system call.
std::string systemError(const char* what);

}  // namespace engine
