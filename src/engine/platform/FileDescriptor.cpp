/*
 * Closes the held descriptor on destruction and puts errno into words.
 */
#include "engine/platform/FileDescriptor.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace engine {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

std::string systemError(const char* what) {
    // Call it right after the failure, before another call changes errno.
    return fmt::format("{}: {}", what, std::error_code(errno, std::generic_category()).message());
}

}  // namespace engine
