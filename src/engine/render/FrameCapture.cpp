#include "engine/render/FrameCapture.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstring>

namespace engine {

glm::u8vec4 CapturedFrame::at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

CapturedFrame FrameCapture::read(glm::ivec2 size) {
    CapturedFrame frame;
    frame.size = size;
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(size.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    frame.rgba.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y) {
        std::memcpy(frame.rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row);
    }
    // A window is shown opaque whatever alpha blending left in the buffer, so the picture is too.
    for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    return frame;
}

bool FrameCapture::writePng(const CapturedFrame& frame, const std::filesystem::path& file, std::string& error) {
    if (frame.size.x <= 0 || frame.size.y <= 0) {
        error = "the frame is empty";
        return false;
    }
    if (stbi_write_png(file.c_str(), frame.size.x, frame.size.y, 4, frame.rgba.data(), frame.size.x * 4) == 0) {
        error = fmt::format("cannot write '{}'", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
