#pragma once

#include "engine/render/GlProgram.h"
#include "engine/render/ParticleRenderer.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class ProgramBinaryCache;

class MeshRenderer;
class Scene;

// Draws the 3D world: a sky gradient behind everything, then every active MeshRenderer lit by
// one directional light, a sky/ground ambient and distance fog, seen from the camera that
// activeCameraView picks (an active RailCamera before an active FollowCamera). Opaque surfaces go
// first; those with alpha < 1 follow back to front without writing depth, then the particles of
// every playing ParticleEffect. Opaque renderers that cast shadows are drawn into a shadow map covering the
// stretch of world in front of the camera; it is sampled with filtering over several taps, so
// shadow edges are soft. A "rainbow" material is tinted and rim-lit as RainbowTint says. Needs a
// current GL 3.3 core context for its whole life.
class WorldRenderer {
public:
    struct Settings {
        glm::vec3 skyTop{0.42F, 0.70F, 0.98F};
        glm::vec3 skyHorizon{0.86F, 0.94F, 1.0F};
        // Towards the light: from above, a little behind the camera and to the left.
        glm::vec3 lightDirection{-0.35F, 0.9F, -0.45F};
        // Ambient plus light stays just under 1 on a white top face, so pale colours never burn out.
        glm::vec3 lightColor{0.56F, 0.54F, 0.50F};
        glm::vec3 ambientSky{0.50F, 0.53F, 0.60F};
        glm::vec3 ambientGround{0.30F, 0.28F, 0.33F};
        float fogStart = 45.0F;
        float fogEnd = 160.0F;
        float nearPlane = 0.1F;
        float farPlane = 400.0F;
        bool shadows = true;
        // How dark full shadow is, as a share of the direct light taken away.
        float shadowStrength = 0.75F;
        // Side of the square of world the shadow map covers, centred this far ahead of the camera.
        float shadowExtent = 60.0F;
        float shadowAhead = 22.0F;
        // A texel is some 0.12 units: finer than the filtered edge is soft, so a larger map would
        // cost the depth pass and its memory without showing.
        int shadowMapSize = 512;
    };

    static std::unique_ptr<WorldRenderer> create(std::string& error, const ProgramBinaryCache* programs = nullptr);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    Settings settings;

    // Draws into the bound framebuffer, whose size is `pixels`; clears it first. `masks`, when
    // given, is called once the framebuffer is cleared and before any surface is drawn, to write the
    // near plane's depth wherever something opaque will be drawn over the world: no surface is
    // shaded there.
    void draw(const Scene& scene, glm::ivec2 pixels, const std::function<void()>& masks = {});
    // The camera of the last draw(), for placing things in the world on screen.
    const glm::mat4& viewProjection() const { return viewProjection_; }
    float fieldOfView() const { return fieldOfView_; }
    glm::vec3 cameraPosition() const { return cameraPosition_; }
    const ParticleRenderer& particles() const { return *particles_; }

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLsizei count = 0;
        // A sphere round every vertex, in the mesh's own space.
        glm::vec3 center{0.0F};
        float radius = 0.0F;
    };
    struct Item {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        glm::mat4 model;
        float depth;
        // The mesh's bounding sphere in the world: centre, and radius in w.
        glm::vec4 bounds;
    };

    WorldRenderer() = default;
    // Null for a mesh name nobody knows; the name is reported once.
    const GpuMesh* mesh(const std::string& name);
    // Keeps what the camera may see, and every opaque caster for the shadow pass to sort out.
    void collect(const Scene& scene, const glm::mat4& view, const glm::mat4& viewProjection);
    void drawSky();
    bool ensureShadowMap();
    // Renders the casters' depth as the light sees them; returns the world-to-shadow-texture matrix.
    glm::mat4 drawShadowMap(glm::vec3 focus);

    // A program of the lit shader, for one pairing of its parts, and where its uniforms drawn per item are.
    struct LitVariant {
        bool lit;
        bool shadows;
        bool rim;
    };
    struct LitProgram {
        std::unique_ptr<GlProgram> program;
        GLint model = -1;
        GLint normal = -1;
        GLint color = -1;
        GLint rim = -1;
    };
    static constexpr int kLitVariants = 5;
    static LitVariant litVariant(int index);
    static int litIndex(LitVariant variant);

    LitProgram lit_[kLitVariants];
    std::unique_ptr<GlProgram> sky_;
    std::unique_ptr<GlProgram> depth_;
    std::unique_ptr<ParticleRenderer> particles_;
    GLuint shadowFramebuffer_ = 0;
    GLuint shadowTexture_ = 0;
    int shadowTextureSize_ = 0;
    GLuint emptyVao_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_set<std::string> unknownMeshes_;
    glm::mat4 viewProjection_{1.0F};
    float fieldOfView_ = 60.0F;
    glm::vec3 cameraPosition_{0.0F};
    // Reused every frame, so drawing allocates nothing once the scene has settled.
    std::vector<MeshRenderer*> renderers_;
    std::vector<Item> opaque_;
    // Opaque items inside the camera's volume; opaque_ also holds the casters outside it.
    std::vector<const Item*> opaqueShown_;
    std::vector<Item> transparent_;
};

}  // namespace engine
