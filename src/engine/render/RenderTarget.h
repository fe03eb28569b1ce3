#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {

// An offscreen framebuffer with colour and depth, for drawing a frame nobody sees (tests,
// captures at a size other than the window's). Needs a current GL context for its whole life.
class RenderTarget {
public:
    static std::unique_ptr<RenderTarget> create(glm::ivec2 size, std::string& error);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    glm::ivec2 size() const { return size_; }
    // Makes this the draw and read framebuffer; unbind() goes back to the window's.
    void bind() const;
    static void unbind();

private:
    RenderTarget() = default;

    glm::ivec2 size_{0};
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
};

}  // namespace engine
