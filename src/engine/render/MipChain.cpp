/*
 * Builds a texture's mip levels on the processor and uploads them one by one. upload() sends the
 * caller's pixels as level 0, then repeatedly feeds the latest level to halve() until a 1x1 level
 * has been sent.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace engine {

std::vector<std::uint8_t> MipChain::halve(const std::uint8_t* pixels, glm::ivec2 size, int channels,
                                          glm::ivec2& halfSize) {
    halfSize = glm::max(size / 2, glm::ivec2(1));
    const auto c = static_cast<std::size_t>(channels);
    const auto at = [&](int x, int y) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * c;
    };
    std::vector<std::uint8_t> half(static_cast<std::size_t>(halfSize.x) * static_cast<std::size_t>(halfSize.y) * c);
    std::size_t out = 0;
    for (int y = 0; y < halfSize.y; ++y) {
        const int y0 = 2 * y;
        // The clamp matters for a side of 1, where the single row is averaged with itself; longer
        // sides have both rows.
        const int y1 = std::min(y0 + 1, size.y - 1);
        for (int x = 0; x < halfSize.x; ++x) {
            const int x0 = 2 * x;
            const int x1 = std::min(x0 + 1, size.x - 1);
            for (std::size_t k = 0; k < c; ++k) {
                const unsigned sum = pixels[at(x0, y0) + k] + pixels[at(x1, y0) + k] + pixels[at(x0, y1) + k] +
                                     pixels[at(x1, y1) + k];
                // Adding 2 rounds to nearest: bytes 1, 2, 2, 1 sum to 6 and give 2, where plain
                // division would give 1.
                half[out++] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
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
