#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// A frame's pixels as RGBA8, rows from the top of the picture down.
struct CapturedFrame {
    glm::ivec2 size{0};
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y) from the top-left; the caller keeps x and y inside size.
    glm::u8vec4 at(int x, int y) const;
};

class FrameCapture {
public:
    // Reads the current read framebuffer (the window's back buffer right after drawing, or a bound
    // RenderTarget); GL stores rows bottom-up, so they are flipped here.
    static CapturedFrame read(glm::ivec2 size);
    static bool writePng(const CapturedFrame& frame, const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
