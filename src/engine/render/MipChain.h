#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// Mipmaps made on the processor, each level the 2x2 box average of the one above it. The software
// renderer makes glGenerateMipmap's levels by drawing, with shaders of its own that it compiles (and
// keeps) the first time a texture asks for them.
class MipChain {
public:
    // The level below `pixels` (`size` large, `channels` bytes a pixel, rows packed): half as large on each
    // side, rounded down but at least 1. An odd last row or column is left out.
    static std::vector<std::uint8_t> halve(const std::uint8_t* pixels, glm::ivec2 size, int channels, glm::ivec2& halfSize);
    // `pixels` as level 0 of the bound GL_TEXTURE_2D, and every level below it down to 1x1.
    static void upload(GLenum internalFormat, GLenum format, int channels, const std::uint8_t* pixels, glm::ivec2 size);
};

}  // namespace engine
