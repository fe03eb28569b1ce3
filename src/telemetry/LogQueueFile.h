#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Myapi {

// The event-log queue file. The process may die at any moment (a phone kills apps, a player pulls
// the plug): an append is one write of one whole line, and a rewrite goes to a file beside the
// queue that is flushed to the disk and renamed over it, so the queue on disk is always either the
// old one or the new one, never half of each.
class LogQueueFile {
public:
    // Years of offline play stay far below this; a larger file is not ours.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    // An empty path keeps nothing on disk: every operation succeeds and reads find no file.
    explicit LogQueueFile(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& path() const { return file_; }

    // Appends `line` and its line feed, creating the file if needed.
    bool append(std::string_view line, std::string& error) const;
    // Replaces the file by these lines, each with its line feed.
    bool rewrite(const std::vector<std::string>& lines, std::string& error) const;

    struct Contents {
        std::vector<std::string> lines;
        // The last line had no line feed: a write cut short, whose line is not among `lines`.
        bool tornTail = false;
    };
    // False with the reason when the file exists but cannot be used (not a regular file, larger
    // than kMaxBytes); a missing file is true with `exists` false.
    bool read(Contents& out, bool& exists, std::string& error) const;
    // Moves an unusable file out of the way, keeping it; returns where it went (empty on failure).
    std::filesystem::path moveAside() const;

private:
    std::filesystem::path file_;
};

}  // namespace Myapi
