/*
 * Turns picture paths into GL textures on first request and hands out the stored entry after that.
 * get() puts an entry with texture 0 in the map before it reads anything, so each early return
 * leaves a remembered failure behind, and later calls tell the two outcomes apart by the texture
 * name alone. A returned pointer leads into the map and is good only until clear() runs, which
 * get() itself does when the map is full.
 */
#include "engine/render/PictureCache.h"

#include "engine/platform/Log.h"
#include "engine/platform/RegularFile.h"
#include "engine/render/MipChain.h"

#include <stb/stb_image.h>

#include <memory>

namespace engine {

PictureCache::~PictureCache() { clear(); }

bool PictureCache::namesFile(const std::string& picture) { return picture.find('/') != std::string::npos; }

void PictureCache::clear() {
    for (auto& [file, entry] : entries_) {
        if (entry.texture != 0) glDeleteTextures(1, &entry.texture);
    }
    entries_.clear();
}

const PictureCache::Entry* PictureCache::get(const std::string& file) {
    if (const auto found = entries_.find(file); found != entries_.end()) {
        return found->second.texture != 0 ? &found->second : nullptr;
    }
    // Checked before the insertion, so the map never holds more than 64 entries. The next new file
    // empties it, remembered failures included, and pointers returned earlier then dangle.
    if (entries_.size() >= kMaxPictures) clear();
    Entry& entry = entries_[file];
    std::string bytes;
    std::string error;
    if (!readRegularFile(file, bytes, error, kMaxFileBytes)) {
        Log::warning("renderer: picture {}: {}", file, error);
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The 4 MiB read limit keeps this cast within int.
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The size is read from the header first: a small file may claim a picture too large to decode.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0 || width < 1 || height < 1 ||
        width > kMaxSide || height > kMaxSide) {
        Log::warning("renderer: picture {}: not a picture of at most {} pixels a side", file, kMaxSide);
        return nullptr;
    }
    // The last argument forces four channels whatever the file holds, to match the RGBA upload
    // below.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &width, &height, &channels, 4),
                                                          stbi_image_free);
    if (pixels == nullptr) {
        Log::warning("renderer: picture {}: {}", file, stbi_failure_reason());
        return nullptr;
    }
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    MipChain::upload(GL_RGBA8, GL_RGBA, 4, pixels.get(), {width, height});
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.size = {width, height};
    return &entry;
}

}  // namespace engine
