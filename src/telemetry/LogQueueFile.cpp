/*
 * Keeps a queue of text lines on disk with plain POSIX calls. Adding one line touches the end of
 * the file alone; any other change writes all the lines anew under a second name that then takes
 * the queue's place. Reading splits the text at line feeds and reports a last piece without one
 * apart from the lines. Each call opens and closes what it needs, so nothing but the path is
 * carried from one call to the next.
 */
#include "telemetry/LogQueueFile.h"

#include "engine/platform/FileDescriptor.h"
#include "engine/platform/RegularFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace Myapi {
namespace {

namespace fs = std::filesystem;
using engine::FileDescriptor;
using engine::systemError;

// The system may take fewer bytes than offered, so the taken ones are dropped and the rest offered
// again: of 10 bytes with 4 taken, the next call gets the last 6. Empty text succeeds without a
// call.
bool writeAll(int fd, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or a call that makes no progress would loop forever.
        if (n <= 0) {
            error = systemError("cannot be written");
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool LogQueueFile::append(std::string_view line, std::string& error) const {
    if (file_.empty()) return true;
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line).push_back('\n');
    const FileDescriptor fd(::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        error = systemError("cannot be opened");
        return false;
    }
    // One write call: with O_APPEND the line lands whole at the end, and a process killed around it
    // leaves the line there or not at all.
    const ssize_t n = ::write(fd.get(), whole.data(), whole.size());
    if (n == static_cast<ssize_t>(whole.size())) return true;
    // A short count sets no errno, so that case carries its own text.
    error = n < 0 ? systemError("cannot be written") : std::string("was written only in part (is the disk full?)");
    return false;
}

bool LogQueueFile::rewrite(const std::vector<std::string>& lines, std::string& error) const {
    if (file_.empty()) return true;
    fs::path beside = file_;
    // The same folder keeps both names on one file system, which rename needs: "log.dat" is
    // written as "log.dat.new".
    beside += ".new";
    std::string text;
    for (const std::string& line : lines) text.append(line).push_back('\n');
    {
        const FileDescriptor fd(::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.get() < 0) {
            error = systemError("cannot be opened");
            return false;
        }
        // Flushed before the rename: otherwise a power cut could leave the new name on empty blocks.
        const bool written = writeAll(fd.get(), text, error);
        if (!written || ::fsync(fd.get()) != 0) {
            // writeAll has already filled in its own reason; only a failed flush still needs one.
            if (written) error = systemError("cannot be flushed");
            ::unlink(beside.c_str());
            return false;
        }
    }
    if (::rename(beside.c_str(), file_.c_str()) != 0) {
        error = systemError("cannot replace the queue");
        ::unlink(beside.c_str());
        return false;
    }
    // The rename itself lives in the folder's entry.
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

bool LogQueueFile::read(Contents& out, bool& exists, std::string& error) const {
    out = {};
    exists = false;
    if (file_.empty()) return true;
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link counts as existing.
    if (!fs::exists(fs::symlink_status(file_, ec))) return true;
    exists = true;
    std::string text;
    if (!engine::readRegularFile(file_, text, error, kMaxBytes)) return false;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        // "a\nb\nc" gives the lines a and b and a torn tail; "a\nb\n" gives the same lines and
        // none.
        if (end == std::string::npos) {
            out.tornTail = true;
            break;
        }
        out.lines.emplace_back(text, from, end - from);
        from = end + 1;
    }
    return true;
}

fs::path LogQueueFile::moveAside() const {
    for (int attempt = 1; attempt < 100; ++attempt) {
        fs::path aside = file_;
        aside += fmt::format(".unusable-{}", attempt);
        std::error_code ec;
        // Taken names are passed over because a rename would silently replace the file kept there.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file_, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}

}  // namespace Myapi
