/*
 * Draws the particles of a scene's playing effects as camera-facing or ground-flat quads in one
 * instanced call. For each frame draw() has gather() collect the effects, append() turns each
 * effect's particles into world-space Instance records, and these are uploaded to a single buffer.
 * Nothing about a particle is kept between frames, since particleAt() recomputes it from the
 * effect's clock. Depth is tested but not written, so draw() belongs after the solid geometry that
 * should hide particles. It needs the GL context current, as do create() and the destructor.
 */
#include "engine/render/ParticleRenderer.h"

#include "engine/platform/Log.h"
#include "engine/render/ParticleMotion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {
namespace {

// Vertex numbers 0 to 3 become the corners (-1,-1), (1,-1), (-1,1) and (1,1). aKind carries the
// shape number and the flag bits append() packs, 1 for flat and 2 for additive; adding 0.5 before
// the cut to int rounds them to the nearest whole number.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aHalfSize;
layout(location = 2) in float aSpin;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aKind;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
flat out int vShape;
flat out int vAdditive;
void main() {
    // A four-vertex strip made from the vertex index: no per-vertex buffer.
    vec2 corner = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID & 2) - 1.0);
    float c = cos(aSpin);
    float s = sin(aSpin);
    vec2 local = mat2(c, s, -s, c) * (corner * aHalfSize);
    int flags = int(aKind.y + 0.5);
    vec3 right = (flags & 1) != 0 ? vec3(1.0, 0.0, 0.0) : uRight;
    vec3 up = (flags & 1) != 0 ? vec3(0.0, 0.0, 1.0) : uUp;
    vUv = corner;
    vColor = aColor;
    vShape = int(aKind.x + 0.5);
    vAdditive = (flags & 2) != 0 ? 1 : 0;
    gl_Position = uViewProjection * vec4(aCenter + right * local.x + up * local.y, 1.0);
}
)";

// The shape numbers follow the order of ParticleShape, so reordering that enum changes what is
// drawn here. Colour leaves multiplied by alpha, and an additive particle writes alpha 0, which
// under draw()'s blend function leaves the background whole: with a = 0.5, white over 0.4 gives
// 0.7 when covering and 0.9 when additive.
const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vShape;
flat in int vAdditive;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a;
    if (vShape == 0) {
        a = 1.0 - smoothstep(0.6, 1.0, r);
    } else if (vShape == 1) {
        // Four points (an astroid) around a small bright core.
        float d = sqrt(abs(vUv.x)) + sqrt(abs(vUv.y));
        a = max(1.0 - smoothstep(0.75, 1.0, d), 1.0 - smoothstep(0.0, 0.35, r));
    } else if (vShape == 2) {
        a = 1.0 - smoothstep(0.0, 0.12, abs(r - 0.85));
    } else if (vShape == 3) {
        a = 1.0;
    } else {
        a = exp(-r * r * 3.0) * (1.0 - smoothstep(0.8, 1.0, r));
    }
    a *= vColor.a;
    if (a <= 0.004) discard;
    fragColor = vec4(min(vColor.rgb, vec3(1.0)) * a, vAdditive != 0 ? 0.0 : a);
}
)";

}  // namespace

std::unique_ptr<ParticleRenderer> ParticleRenderer::create(std::string& error, const ProgramBinaryCache* programs) {
    std::unique_ptr<ParticleRenderer> r(new ParticleRenderer());
    r->program_ = GlProgram::build(kParticleVertex, kParticleFragment, error, programs);
    if (!r->program_) return nullptr;
    r->viewProjectionLoc_ = r->program_->location("uViewProjection");
    r->rightLoc_ = r->program_->location("uRight");
    r->upLoc_ = r->program_->location("uUp");
    glGenVertexArrays(1, &r->vao_);
    glGenBuffers(1, &r->vbo_);
    glBindVertexArray(r->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
    struct Attribute {
        GLuint location;
        GLint size;
        std::size_t offset;
    };
    // Locations and sizes must match the vertex shader's inputs and the float members of Instance.
    const Attribute attributes[] = {
        {0, 3, offsetof(Instance, center)}, {1, 2, offsetof(Instance, halfSize)}, {2, 1, offsetof(Instance, spin)},
        {3, 4, offsetof(Instance, color)},  {4, 2, offsetof(Instance, kind)},
    };
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        // The vertex array records the buffer bound at this call, so the buffer has to be bound
        // first. draw() may later resize that same buffer without setting the attributes again.
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(a.offset));
        // Advances once per instance, so all four corners read the same record.
        glVertexAttribDivisor(a.location, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return r;
}

ParticleRenderer::~ParticleRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void ParticleRenderer::gather(const Scene& scene, const View& view) {
    // Emptied first, so no effect pointer from an earlier frame is used again.
    effects_.clear();
    instances_.clear();
    for (std::size_t i = 0; i < scene.rootCount(); ++i) scene.root(i).getComponentsInChildren(effects_);
    for (const ParticleEffect* effect : effects_) {
        if (effect->isActiveAndEnabled() && effect->isPlaying()) append(*effect, view);
    }
}

void ParticleRenderer::append(const ParticleEffect& effect, const View& view) {
    const ParticleEffect::Settings& s = effect.settings;
    std::optional<ParticleLook> named = particleLookNamed(s.look);
    // Remembering the name limits the warning to once per unknown look instead of once per frame.
    if (!named && !unknownLooks_.contains(s.look)) {
        Log::warning("renderer: no particle look named '{}'; drawn as 'pop'", s.look);
        unknownLooks_.insert(s.look);
    }
    const ParticleLook look = named.value_or(ParticleLook::Pop);
    const bool inView = particleSpace(look) == ParticleSpace::View;
    const Transform& t = effect.transform();
    const glm::vec3 origin = t.position();
    const glm::vec3 scale3 = glm::abs(t.lossyScale());
    // One factor keeps the cloud's proportions: a scale of (-2, 1, 1) counts as 2. The object's
    // rotation is not applied.
    const float scale = std::max({scale3.x, scale3.y, scale3.z});
    // Half the vertical angle; the clamp keeps the tangent finite and above zero.
    const float tanHalf = std::tan(glm::radians(std::clamp(view.fieldOfView, 1.0F, 179.0F)) * 0.5F);
    const std::uint32_t seed = particleSeed(effect.id());
    const ParticleClock clock{effect.elapsed(), s.duration, s.loop};
    const int count = std::clamp(s.count, 0, kMaxParticlesPerEffect);
    for (int i = 0; i < count; ++i) {
        const Particle p = particleAt(look, seed, i, count, clock);
        if (p.alpha <= 0.0F) continue;
        Instance inst{};
        if (inView) {
            const float depth = p.position.z;
            // At a field of view of 90 degrees, aspect 0.5 and depth 4, x = 1 becomes 2, the
            // view's right edge there. Size grows with depth too, so under perspective the depth
            // changes what hides a particle, not how large it looks.
            const glm::vec3 local{p.position.x * tanHalf * view.aspect * depth, p.position.y * tanHalf * depth, depth};
            inst.center = view.position + view.rotation * local;
            inst.halfSize = p.halfSize * (tanHalf * depth);
        } else {
            inst.center = origin + p.position * scale;
            inst.halfSize = p.halfSize * scale;
        }
        inst.spin = p.spin;
        inst.color = glm::vec4(glm::vec3(s.color) * p.tint, s.color.a * p.alpha);
        inst.kind = {static_cast<float>(p.shape), static_cast<float>((p.flat ? 1 : 0) | (p.additive ? 2 : 0))};
        instances_.push_back(inst);
    }
}

void ParticleRenderer::draw(const Scene& scene, const View& view) {
    gather(scene, view);
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    if (instances_.size() > capacity_) {
        // Counted in instances. At least doubling keeps reallocations rare: going from 100 to 120
        // reserves 200.
        capacity_ = std::max(instances_.size(), capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    // Flat quads span the world x and z axes, which makes their front face point down; culling
    // would drop them when seen from above.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Expects colour already multiplied by alpha, so covering and additive particles share one
    // draw call.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->use();
    program_->set(viewProjectionLoc_, view.viewProjection);
    program_->set(rightLoc_, view.rotation * glm::vec3(1.0F, 0.0F, 0.0F));
    program_->set(upLoc_, view.rotation * glm::vec3(0.0F, 1.0F, 0.0F));
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
    glBindVertexArray(0);
    // Depth writes must come back on, or a later depth clear would do nothing. Culling stays off
    // and depth testing on.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
