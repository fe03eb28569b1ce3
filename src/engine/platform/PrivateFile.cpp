#include "engine/platform/PrivateFile.h"

#include "engine/platform/FileDescriptor.h"
#include "engine/platform/Log.h"

#include <fmt/format.h>

#include <cerrno>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isLink(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A link met where a file of ours should be goes aside, so the next open makes a fresh file; false
// when it could not be moved (the caller then fails as the open did).
bool moveLinkAside(const fs::path& file, fs::path* movedAside) {
    const fs::path aside = moveAside(file);
    if (movedAside != nullptr) {
        *movedAside = aside;
    } else if (aside.empty()) {
        Log::warning("{} is a symbolic link and could not be moved aside; it is not used", file.string());
    } else {
        Log::warning("{} was a symbolic link, not a file of the game's; moved aside to {}", file.string(), aside.string());
    }
    return !aside.empty();
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

fs::path moveAside(const fs::path& file) {
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        fs::path aside = file;
        aside += fmt::format(".unusable-{}", attempt);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}

int openPrivateFile(const fs::path& file, int flags, fs::path* movedAside) {
    flags |= O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::open(file.c_str(), flags, kPrivateFileMode);
    // O_NOFOLLOW answers ELOOP for a link at the last component; anything else is a real failure.
    if (fd >= 0 || errno != ELOOP || !isLink(file)) return fd;
    if (!moveLinkAside(file, movedAside)) {
        errno = ELOOP;
        return -1;
    }
    return ::open(file.c_str(), flags, kPrivateFileMode);
}

bool preparePrivateFile(const fs::path& file, std::string& error, fs::path* movedAside) {
    const FileDescriptor fd(openPrivateFile(file, O_WRONLY | O_APPEND | O_CREAT, movedAside));
    if (fd.get() < 0) {
        error = systemError("cannot be opened");
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    return true;
}

bool replacePrivateFile(const fs::path& file, std::string_view bytes, std::string& error) {
    // A name nobody can guess ahead and O_EXCL: a link planted beside the file is never followed,
    // and two processes writing the same file never share a half-written one.
    thread_local std::mt19937_64 random{std::random_device{}()};
    fs::path part;
    int raw = -1;
    for (int attempt = 0; attempt < 8 && raw < 0; ++attempt) {
        part = file;
        part += fmt::format(".{:016x}.part", random());
        raw = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) {
        error = systemError("cannot be written");
        return false;
    }
    {
        const FileDescriptor fd(raw);
        if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
            error = systemError("cannot be written");
            ::unlink(part.c_str());
            return false;
        }
    }
    // rename() would replace a link standing at `file` itself, never what it points to; it is kept
    // aside all the same, as every link found where a file of ours should be.
    if (isLink(file)) moveLinkAside(file, nullptr);
    if (::rename(part.c_str(), file.c_str()) != 0) {
        error = systemError("cannot be replaced");
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

bool preparePrivateFolder(const fs::path& folder, std::string_view what, std::string& error, FinalLink link) {
    const auto look = [&](struct stat& info) {
        return (link == FinalLink::Follow ? ::stat(folder.c_str(), &info) : ::lstat(folder.c_str(), &info)) == 0;
    };
    struct stat info {};
    const bool present = look(info);
    // A link where a folder of ours should be goes aside like one where a file should be.
    if (present && S_ISLNK(info.st_mode) && !moveLinkAside(folder, nullptr)) {
        error = fmt::format("{} {} is a symbolic link", what, folder.string());
        return false;
    }
    if (!present || S_ISLNK(info.st_mode)) {
        std::error_code ec;
        if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
        if (!ec && ::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            ec.assign(errno, std::generic_category());
        }
        if (ec || !look(info)) {
            error = fmt::format("cannot create {} {}: {}", what, folder.string(),
                                (ec ? ec : std::error_code(errno, std::generic_category())).message());
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        error = fmt::format("{} {} is not a directory", what, folder.string());
        return false;
    }
    // A folder made by an older build, or by hand, is narrowed: it holds the same private files.
    if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0 && ::chmod(folder.c_str(), kPrivateFolderMode) != 0) {
        error = fmt::format("cannot make {} {} private: {}", what, folder.string(),
                            std::error_code(errno, std::generic_category()).message());
        return false;
    }
    return true;
}

}  // namespace engine
