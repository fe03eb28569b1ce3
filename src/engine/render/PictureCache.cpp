/*
 * Loads image files into mipmapped GL textures on first request and answers later requests from a
 * map. get() puts the entry in the map before it reads the file, so a failed read or decode leaves
 * a zero texture there, and later calls return null without touching the disk.
 */
#include "engine/render/PictureCache.h"

#include "engine/platform/Log.h"
#include "engine/platform/PictureDecoder.h"
#include "engine/platform/RegularFile.h"
#include "engine/render/MipChain.h"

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
    // Failed files count too: with 64 entries held, the next new name empties the map and deletes
    // the textures, so a pointer from an earlier get() must not be kept across calls.
    if (entries_.size() >= kMaxPictures) clear();
    Entry& entry = entries_[file];
    std::string bytes;
    std::string error;
    if (!readRegularFile(file, bytes, error, kMaxFileBytes)) {
        Log::warning("renderer: picture {}: {}", file, error);
        return nullptr;
    }
    const auto picture = PictureDecoder::decode(
        bytes, {.maxSide = kMaxSide, .maxPixels = static_cast<long long>(kMaxSide) * kMaxSide}, error);
    if (!picture) {
        Log::warning("renderer: picture {}: {}", file, error);
        return nullptr;
    }
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    // Uploaded with its mipmaps, which the minifying filter below needs for the texture to be
    // complete.
    MipChain::upload(GL_RGBA8, GL_RGBA, 4, picture->rgba.get(), {picture->width, picture->height});
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.size = {picture->width, picture->height};
    return &entry;
}

}  // namespace engine
