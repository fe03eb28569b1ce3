#include "engine/platform/RegularFile.h"

#include "engine/platform/FileDescriptor.h"

#include <fmt/format.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool readRegularFile(const std::filesystem::path& file, std::string& text, std::string& error, std::size_t maxBytes,
                     FinalLink link) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come. The kind is then
    // checked on what was opened, not on the name, which could be swapped in between.
    const int noFollow = link == FinalLink::Refuse ? O_NOFOLLOW : 0;
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow));
    if (fd.get() < 0) {
        error = errno == ELOOP && noFollow != 0 ? std::string("is a symbolic link") : systemError("cannot be opened");
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        error = systemError("cannot be read");
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    const auto tooLarge = [&] { return fmt::format("is larger than {} bytes", maxBytes); };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = tooLarge();
        return false;
    }
    // Read to the end rather than trust the size: the file may grow meanwhile, and some report 0.
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = systemError("cannot be read");
            return false;
        }
        if (n == 0) break;
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = tooLarge();
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    text = std::move(content);
    return true;
}

}  // namespace engine
