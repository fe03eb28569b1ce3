#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// A disk of its own with a size limit, to see what a full one does: a tmpfs mounted on a folder
// for the test's lifetime. Mounting needs root or CAP_SYS_ADMIN; without them mounted() is false
// and why() says so, for the test to skip with.
class SmallDisk {
public:
    SmallDisk(std::filesystem::path folder, std::size_t bytes) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = "cannot mount a small tmpfs on " + folder_.string() + " (" + std::generic_category().message(errno) +
                   "): a full disk needs root or CAP_SYS_ADMIN to make";
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Writes a filler file until nothing more fits, then gives `leave` bytes of it back.
    bool fill(std::size_t leave = 0) {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::vector<char> chunk(4096, 'f');
        off_t size = 0;
        for (ssize_t n = 0; (n = ::write(fd, chunk.data(), chunk.size())) > 0;) size += n;
        const bool full = errno == ENOSPC;
        const auto keep = static_cast<off_t>(leave) < size ? size - static_cast<off_t>(leave) : 0;
        const bool ok = full && ::ftruncate(fd, keep) == 0;
        ::close(fd);
        return ok;
    }
    // Frees what fill() took.
    void empty() {
        std::error_code ec;
        std::filesystem::remove(filler(), ec);
    }

private:
    std::filesystem::path filler() const { return folder_ / "filler"; }

    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_;
};
