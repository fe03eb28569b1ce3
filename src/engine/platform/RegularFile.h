#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Settings and track modules are a few kilobytes; a file far larger is not one of them.
inline constexpr std::size_t kRegularFileLimit = std::size_t{1} << 20;

// Whether a symbolic link standing at the file's own name is followed. A file the player names
// may be a link; one of the game's own in its data folder never is (see PrivateFile.h).
enum class FinalLink { Follow, Refuse };

// Reads a whole regular file of at most `maxBytes` into `text`. Pipes, devices and folders are
// refused without waiting on them, so a FIFO cannot stall the caller and /dev/zero cannot fill
// the memory. On failure returns false with the reason in `error`; the caller names the file.
bool readRegularFile(const std::filesystem::path& file, std::string& text, std::string& error,
                     std::size_t maxBytes = kRegularFileLimit, FinalLink link = FinalLink::Follow);

}  // namespace engine
