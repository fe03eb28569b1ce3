#include "engine/render/MipChain.h"

#include <stb/stb_image_resize.h>

#include <cstddef>

namespace engine {

std::vector<std::uint8_t> MipChain::halve(const std::uint8_t* pixels, glm::ivec2 size, int channels, glm::ivec2& halfSize) {
    halfSize = glm::max(size / 2, glm::ivec2(1));
    std::vector<std::uint8_t> half(static_cast<std::size_t>(halfSize.x) * static_cast<std::size_t>(halfSize.y) *
                                   static_cast<std::size_t>(channels));
    // A box filter from exactly twice the size is the 2x2 average, rounded to nearest. The source
    // is cut to that size through the row stride, which is how an odd last row or column stays
    // out; a side of 1 stays 1. Channels are averaged apart (no alpha weighting), as GL would.
    const int fromX = size.x == 1 ? 1 : 2 * halfSize.x;
    const int fromY = size.y == 1 ? 1 : 2 * halfSize.y;
    stbir_resize_uint8_generic(pixels, fromX, fromY, size.x * channels, half.data(), halfSize.x, halfSize.y, 0, channels,
                               STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
    return half;
}

void MipChain::upload(GLenum internalFormat, GLenum format, int channels, const std::uint8_t* pixels, glm::ivec2 size) {
    // Rows are packed, while GL's default alignment of 4 would read a 6-byte row (two RGB pixels)
    // as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> level;
    for (GLint n = 0;; ++n) {
        glTexImage2D(GL_TEXTURE_2D, n, static_cast<GLint>(internalFormat), size.x, size.y, 0, format, GL_UNSIGNED_BYTE,
                     n == 0 ? pixels : level.data());
        if (size.x == 1 && size.y == 1) break;
        glm::ivec2 half;
        level = halve(n == 0 ? pixels : level.data(), size, channels, half);
        size = half;
    }
}

}  // namespace engine
