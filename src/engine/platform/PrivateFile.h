#pragma once

#include "engine/platform/RegularFile.h"

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace engine {

// What the game keeps in its data folder (progress, the advertising identifier, the player's event
// log) is the player's alone: folders are made 0700 and files 0600. A file there is never reached
// through a symbolic link: whoever could plant one (another program, a restored backup) would
// otherwise have the game append to or overwrite the link's target. A link where a file should be
// is an unusable file, moved aside and kept as a damaged store is, and a fresh file takes its place.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateFolderMode = 0700;

// Opens `file` with `flags` (O_WRONLY | O_APPEND | O_CREAT, ...) and never through a link: a link
// standing at `file` is moved aside first, and the log says where to, or `movedAside` is told
// instead (for the log itself, which cannot write a line while it opens its file). A file it makes
// is 0600. Returns the descriptor, or -1 with errno set.
int openPrivateFile(const std::filesystem::path& file, int flags, std::filesystem::path* movedAside = nullptr);

// Makes `file` exist as a regular private file (a link there moved aside, as openPrivateFile does),
// for a library that opens the file by its name itself. False with the reason in `error`.
bool preparePrivateFile(const std::filesystem::path& file, std::string& error, std::filesystem::path* movedAside = nullptr);

// Replaces `file` by `bytes`: they go to a new file beside it (made exclusively, so no link planted
// under that name is followed), reach the disk, and are renamed over `file`; a reader sees the old
// whole or the new whole. False with the reason in `error`, `file` left as it was.
bool replacePrivateFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Moves an unusable file (or a link) at `file` out of the way as `file`.unusable-N, keeping it;
// returns where it went, empty when it could not be moved.
std::filesystem::path moveAside(const std::filesystem::path& file);

// Makes `folder` 0700 when it is missing (its missing parents get the usual mode), and narrows an
// existing one of ours to 0700. Anything but a folder is refused; a link standing at `folder` is
// moved aside for a fresh folder unless `link` follows it (the data folder itself may be one the
// player chose to link).
// False with a whole sentence in `error` that calls the folder `what` ("data folder").
bool preparePrivateFolder(const std::filesystem::path& folder, std::string_view what, std::string& error,
                          FinalLink link = FinalLink::Refuse);

}  // namespace engine
