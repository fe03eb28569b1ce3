/*
 * Makes a framebuffer backed by two renderbuffers, one for colour and one for depth, which are
 * drawn to and read back but cannot be sampled as textures. create() returns a complete target or
 * null with a reason, and the destructor frees the GL names.
 */
#include "engine/render/RenderTarget.h"

#include <fmt/format.h>

namespace engine {

std::unique_ptr<RenderTarget> RenderTarget::create(glm::ivec2 size, std::string& error) {
    if (size.x <= 0 || size.y <= 0) {
        error = fmt::format("render target size {}x{} is empty", size.x, size.y);
        return nullptr;
    }
    // Owned from here on, so the failure return below also frees the GL names made so far.
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->size_ = size;
    glGenFramebuffers(1, &t->framebuffer_);
    glGenRenderbuffers(1, &t->color_);
    glGenRenderbuffers(1, &t->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The status must be read before this, since it describes the bound framebuffer. The binding
    // is left at 0, not at whatever was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = fmt::format("framebuffer incomplete (status 0x{:x})", status);
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void RenderTarget::unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

}  // namespace engine
