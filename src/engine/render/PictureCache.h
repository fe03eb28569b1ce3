#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

// Pictures read from image files (a downloaded promotion icon, kept as PNG data), as GL textures for screen images
// that name a file. Each file is read once; one that cannot be read or decoded is remembered as
// missing, so a bad file costs one log line rather than a read every frame. Files come from the
// network's cache: only regular files of at most kMaxFileBytes holding PNG or JPEG pictures of at
// most kMaxSide pixels a side are decoded (by PictureDecoder). Needs a current GL context for its whole life.
class PictureCache {
public:
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{4} << 20;
    static constexpr int kMaxSide = 2048;
    // Past this many files the cache starts over: a menu shows a handful.
    static constexpr std::size_t kMaxPictures = 64;

    struct Entry {
        GLuint texture = 0;  // 0: the file could not be used
        glm::ivec2 size{0};
    };

    PictureCache() = default;
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // A picture that names a file (a path) rather than one of the renderer's own shapes (a plain word).
    static bool namesFile(const std::string& picture);

    // Null when the file cannot be used.
    const Entry* get(const std::string& file);
    std::size_t size() const { return entries_.size(); }

private:
    void clear();

    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
