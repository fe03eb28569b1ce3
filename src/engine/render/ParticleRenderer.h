#pragma once

#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class ProgramBinaryCache;

class ParticleEffect;
class Scene;

// Draws every playing ParticleEffect on an active object as procedural particles (see
// ParticleMotion.h): camera-facing or flat quads shaped in the fragment shader, all effects in one
// instanced draw. Colours are premultiplied, so glows (adding light) and ordinary particles
// (covering what is behind) share one blend state. Particles test the world's depth but write
// none. A look nobody knows draws as "pop" and is reported once. Buffers only grow, so steady
// play allocates nothing. Needs a current GL 3.3 core context for its whole life.
class ParticleRenderer {
public:
    struct View {
        glm::mat4 viewProjection{1.0F};
        glm::vec3 position{0.0F};
        glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
        float fieldOfView = 60.0F;
        float aspect = 1.0F;
    };

    static std::unique_ptr<ParticleRenderer> create(std::string& error, const ProgramBinaryCache* programs = nullptr);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    // Over the bound framebuffer, whose depth holds the world already drawn.
    void draw(const Scene& scene, const View& view);
    // Particles sent by the last draw(), the ones faded out left aside.
    std::size_t particleCount() const { return instances_.size(); }

private:
    struct Instance {
        glm::vec3 center;
        glm::vec2 halfSize;
        float spin;
        glm::vec4 color;
        glm::vec2 kind;  // shape, then flags: 1 flat, 2 additive
    };

    ParticleRenderer() = default;
    void gather(const Scene& scene, const View& view);
    void append(const ParticleEffect& effect, const View& view);

    std::unique_ptr<GlProgram> program_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    std::size_t capacity_ = 0;
    GLint viewProjectionLoc_ = -1;
    GLint rightLoc_ = -1;
    GLint upLoc_ = -1;
    std::vector<ParticleEffect*> effects_;
    std::vector<Instance> instances_;
    std::unordered_set<std::string> unknownLooks_;
};

}  // namespace engine
