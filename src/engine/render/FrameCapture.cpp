#include "engine/render/FrameCapture.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

// A failed stdio call that left errno unset still failed.
int lastError() { return errno != 0 ? errno : EIO; }

std::string cannotWrite(const std::filesystem::path& file, int code) {
    return fmt::format("cannot write '{}': {}", file.string(), std::error_code(code, std::generic_category()).message());
}

}  // namespace

glm::u8vec4 CapturedFrame::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * 4;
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
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        error = cannotWrite(file, lastError());
        return false;
    }
    // stb's own file writer ignores what fwrite and fclose return, and a full disk (or /dev/full)
    // takes the bytes into the stream buffer and refuses them only when it is flushed.
    struct Sink {
        std::FILE* file;
        int failure = 0;
    } sink{out};
    const int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* s = static_cast<Sink*>(context);
            if (s->failure == 0 &&
                std::fwrite(data, 1, static_cast<std::size_t>(size), s->file) != static_cast<std::size_t>(size)) {
                s->failure = lastError();
            }
        },
        &sink, frame.size.x, frame.size.y, 4, frame.rgba.data(), frame.size.x * 4);
    if (sink.failure == 0 && std::fflush(out) != 0) sink.failure = lastError();
    if (std::fclose(out) != 0 && sink.failure == 0) sink.failure = lastError();
    if (encoded == 0) {
        error = fmt::format("cannot encode '{}'", file.string());
        return false;
    }
    if (sink.failure != 0) {
        error = cannotWrite(file, sink.failure);
        return false;
    }
    return true;
}

}  // namespace engine
