/*
 * Turns a scene into one lit, fogged picture through OpenGL. create() compiles the programs up
 * front, and draw() then runs each frame: collect() sorts the scene's meshes into lists,
 * drawShadowMap() renders the opaque casters' depth from the light, and the main pass shades the
 * opaque items, then the sky, the blended items and the particles. The lists point at scene
 * components, at cached meshes and into one another, so they serve only the draw() that filled
 * them. The passes share GL state such as depth test, culling and bound program, so moving one
 * means checking what it inherits and leaves behind.
 */
#include "engine/render/WorldRenderer.h"

#include "engine/platform/Log.h"
#include "engine/render/ActiveCamera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/ViewVolume.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/RainbowTint.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// There is no version line here because create() puts one in front, followed by the defines; GLSL
// wants the version before anything else. The attribute locations must match those mesh() sets up.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
#if SHADOWS
    // Looked up a little off the surface, along its normal, so a face never shadows itself. The
    // light's projection is orthographic, so the point in the map interpolates exactly.
    vShadow = (uShadowMatrix * vec4(world.xyz + normalize(vNormal) * 0.06, 1.0)).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Built once for each of LIT, SHADOWS and RIM that a material needs: the software renderer works out
// both sides of most branches for every pixel, so a surface pays only for the light it takes.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vShadow;
uniform vec4 uColor;
// Light added along the silhouette, after shading: rgb its colour, a its strength.
uniform vec4 uRim;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
float lit() {
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps half a texel either side of the point, each comparing a 2x2 block: an
    // edge fades over three texels with a flat middle, as soft as nine taps 1.5 texels apart on a
    // map of twice the side, at under half the cost a pixel on the software renderer.
    vec2 texel = 0.5 / vec2(textureSize(uShadowMap, 0));
    float z = p.z - 0.0015;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-texel.x, -texel.y), z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(texel.x, -texel.y), z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-texel.x, texel.y), z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(texel.x, texel.y), z));
    return sum * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 color = uColor.rgb;
#if LIT
    float diffuse = max(dot(n, uLightDirection), 0.0);
#if SHADOWS
    diffuse *= 1.0 - uShadowStrength * (1.0 - lit());
#endif
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    color *= ambient + diffuse * uLightColor;
#endif
#if RIM
    float facing = max(dot(n, normalize(uCameraPosition - vWorld)), 0.0);
    color += uRim.rgb * uRim.a * pow(1.0 - facing, 2.0);
#endif
    float distance = length(vWorld - uCameraPosition);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * fog), uColor.a);
}
)";

// One triangle covering the screen, positions made from the vertex index: no buffer needed.
const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient follows height on the screen, not the direction of view. The lowest quarter is
// plain horizon colour, and the blend reaches uTop at the upper edge.
const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.25, 1.0, vHeight)), 1.0);
}
)";

// The light and model matrices arrive already multiplied together, so each vertex costs one
// transform. Location 0 is the position in the same vertex arrays the lit programs use.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModel;
void main() { gl_Position = uLightModel * vec4(aPosition, 1.0); }
)";

// Empty because only depth is wanted: the shadow framebuffer has no colour attachment, and depth
// is written without the shader's help.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

// Returns null as soon as one program fails to build, handing the same `error` string to each
// build. The half-made renderer is then destroyed normally, which works because its GL names are
// still zero and the glDelete calls ignore zero.
std::unique_ptr<WorldRenderer> WorldRenderer::create(std::string& error, const ProgramBinaryCache* programs) {
    std::unique_ptr<WorldRenderer> r(new WorldRenderer());
    // Slot i must hold the variant that litIndex() maps back to i, since drawing picks its program
    // by that index alone.
    for (int i = 0; i < kLitVariants; ++i) {
        const LitVariant v = litVariant(i);
        const std::string defines = fmt::format("#version 330 core\n#define LIT {}\n#define SHADOWS {}\n#define RIM {}\n",
                                                v.lit ? 1 : 0, v.shadows ? 1 : 0, v.rim ? 1 : 0);
        LitProgram& l = r->lit_[i];
        l.program = GlProgram::build((defines + kLitVertex).c_str(), (defines + kLitFragment).c_str(), error, programs);
        if (!l.program) return nullptr;
        // These four change with each item, so their locations are looked up once here; the
        // uniforms that hold for a whole frame are found by name in draw().
        l.model = l.program->location("uModel");
        l.normal = l.program->location("uNormalMatrix");
        l.color = l.program->location("uColor");
        l.rim = l.program->location("uRim");
    }
    r->sky_ = GlProgram::build(kSkyVertex, kSkyFragment, error, programs);
    if (!r->sky_) return nullptr;
    r->depth_ = GlProgram::build(kDepthVertex, kDepthFragment, error, programs);
    if (!r->depth_) return nullptr;
    r->particles_ = ParticleRenderer::create(error, programs);
    if (!r->particles_) return nullptr;
    // A core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes, so the sky gets an empty one.
    glGenVertexArrays(1, &r->emptyVao_);
    return r;
}

WorldRenderer::LitVariant WorldRenderer::litVariant(int index) {
    // Unlit surfaces take neither shadows nor a rim; the lit ones every pairing of the two.
    if (index == 0) return {.lit = false, .shadows = false, .rim = false};
    // The two low bits choose the parts: index 1 is plain lit, 2 adds shadows, 3 adds the rim, and
    // 4 gives i = 3, which has both.
    const int i = index - 1;
    return {.lit = true, .shadows = (i & 1) != 0, .rim = (i & 2) != 0};
}

// The inverse of litVariant(). An unlit surface gives 0 whatever its other flags say, so callers
// may pass the frame's shadow flag unfiltered. Lit with shadows and rim gives 1 + 1 + 2 = 4, the
// last slot; a new flag would need kLitVariants and both functions changed together.
int WorldRenderer::litIndex(LitVariant v) {
    if (!v.lit) return 0;
    return 1 + (v.shadows ? 1 : 0) + (v.rim ? 2 : 0);
}

// Needs the GL context still current. The shadow names may be zero if no shadow was ever drawn,
// which GL ignores; the programs and particle renderer go afterwards with their owning pointers.
WorldRenderer::~WorldRenderer() {
    for (auto& [name, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowTexture_);
}

// Makes the shadow texture on first use and gives it new storage when the setting changes, keeping
// the same GL names. A failure switches settings.shadows off, so later frames don't try again and
// log the warning each time.
bool WorldRenderer::ensureShadowMap() {
    // Out-of-range settings are pulled in rather than refused: 16 becomes 64 and 8192 becomes
    // 4096. The clamped size is what gets compared and stored, so such a setting doesn't rebuild
    // the map every frame.
    const int size = std::clamp(settings.shadowMapSize, 64, 4096);
    if (shadowTexture_ != 0 && shadowTextureSize_ == size) return true;
    if (shadowTexture_ == 0) {
        glGenTextures(1, &shadowTexture_);
        glGenFramebuffers(1, &shadowFramebuffer_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Sixteen bits resolve the light's depth range to a few millimetres, well under the lookup's
    // offset, at half the memory of 24 (which the software renderer stores in 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader reads this through a sampler2DShadow, which needs comparison switched on. A
    // lookup then gives 1 where the point is no farther from the light than the stored depth, and
    // linear filtering blends those results instead of the depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // With only a depth attachment, the colour buffers must be named as none, or GL 3.3 may report
    // the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::warning("renderer: the shadow map framebuffer is incomplete; drawing without shadows");
        settings.shadows = false;
        return false;
    }
    // Recorded only after the completeness check, so a size that failed is never taken for one
    // that is ready.
    shadowTextureSize_ = size;
    return true;
}

// Call only after ensureShadowMap() has succeeded, as the size and framebuffer come from it. It
// leaves the shadow framebuffer and its viewport set, so the caller has to put its own back.
glm::mat4 WorldRenderer::drawShadowMap(glm::vec3 focus) {
    const glm::vec3 toLight = glm::normalize(settings.lightDirection);
    // lookAt cannot build its axes when up runs along the view direction. Within about 8 degrees
    // of vertical the z axis stands in; the default light has a normalized y of about 0.84 and
    // keeps the y axis.
    const glm::vec3 up = std::abs(toLight.y) > 0.99F ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // A fixed light orientation, with the covered square moved in whole texels: shadow edges
    // then stay put instead of crawling as the camera moves.
    const glm::mat4 lightView = glm::lookAt(toLight, glm::vec3(0.0F), up);
    const float half = settings.shadowExtent * 0.5F;
    // With the defaults a texel is 60 / 512, about 0.117 units. A focus at x = 10 in light space
    // is 85.33 texels along, so it snaps to 85 texels, or about 9.96.
    const float texel = settings.shadowExtent / static_cast<float>(shadowTextureSize_);
    glm::vec3 c = glm::vec3(lightView * glm::vec4(focus, 1.0F));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The light looks down its negative z, so -c.z is the focus's distance along the view. The
    // range reaches 120 units either side by default, which keeps casters well outside the
    // square's height; an orthographic near plane may be negative.
    const float depthRange = settings.shadowExtent * 2.0F;
    const glm::mat4 lightProjection = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -c.z - depthRange,
                                                 -c.z + depthRange);
    const glm::mat4 lightMatrix = lightProjection * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowTextureSize_, shadowTextureSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    // Pushes the stored depth slightly away from the light, more on steep faces, so that surfaces
    // don't shadow themselves in stripes. It works alongside the offsets the lit shaders apply at
    // lookup.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5F, 2.0F);
    depth_->use();
    const GLint loc = depth_->location("uLightModel");
    const ViewVolume lightVolume(lightMatrix);
    for (const Item& item : opaque_) {
        if (!item.renderer->castShadows || !lightVolume.mayShow(glm::vec3(item.bounds), item.bounds.w)) continue;
        // A caster within one texel (an eye's pupil, its glint) throws nothing the filtered lookup
        // would show, and each draw costs the software renderer as much as a small mesh.
        if (item.bounds.w < texel) continue;
        depth_->set(loc, lightMatrix * item.model);
        glBindVertexArray(item.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, item.mesh->count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // Clip space runs from -1 to 1 and texture coordinates and stored depth from 0 to 1, so all
    // three axes are halved and then shifted: -1 becomes 0 and 1 stays 1.
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0F), glm::vec3(0.5F)) * glm::scale(glm::mat4(1.0F), glm::vec3(0.5F));
    return toTexture * lightMatrix;
}

// Builds and uploads a mesh the first time its name is asked for. The returned pointer stays good
// while more meshes are added, because unordered_map doesn't move its elements when it grows, and
// nothing is erased before the destructor.
const WorldRenderer::GpuMesh* WorldRenderer::mesh(const std::string& name) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return &it->second;
    if (unknownMeshes_.contains(name)) return nullptr;
    std::vector<MeshVertex> vertices;
    if (!ProceduralMesh::build(name, vertices)) {
        Log::warning("renderer: no mesh named '{}'; objects using it are not drawn", name);
        unknownMeshes_.insert(name);
        return nullptr;
    }
    GpuMesh m;
    m.count = static_cast<GLsizei>(vertices.size());
    // The sphere is centred on the bounding box and reaches the farthest vertex, so a cube from
    // -0.5 to 0.5 gets radius 0.866. Starting from the first vertex keeps the origin from
    // stretching the box, and an empty mesh gets a zero sphere.
    glm::vec3 lo(vertices.empty() ? glm::vec3(0.0F) : vertices.front().position);
    glm::vec3 hi = lo;
    for (const MeshVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    m.center = (lo + hi) * 0.5F;
    for (const MeshVertex& v : vertices) m.radius = std::max(m.radius, glm::distance(v.position, m.center));
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    // glVertexAttribPointer records whichever array buffer is bound when it is called, so this
    // binding has to come before the attribute setup below.
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
    return &meshes_.emplace(name, m).first->second;
}

void WorldRenderer::collect(const Scene& scene, const glm::mat4& view, const glm::mat4& viewProjection) {
    opaque_.clear();
    opaqueShown_.clear();
    transparent_.clear();
    // Vertices are shaded whether or not their triangles land on screen, and on a software
    // renderer that is much of a frame: what lies wholly outside the view is not drawn at all.
    const ViewVolume cameraVolume(viewProjection);
    renderers_.clear();
    for (std::size_t i = 0; i < scene.rootCount(); ++i) scene.root(i).getComponentsInChildren(renderers_);
    for (const MeshRenderer* r : renderers_) {
        if (!r->enabled() || !r->material) continue;
        const GpuMesh* m = mesh(r->mesh);
        if (m == nullptr) continue;
        const glm::mat4 model = r->gameObject().transform().localToWorldMatrix();
        // Distance ahead of the camera, measured at the object's origin rather than its nearest
        // surface. The view looks down negative z, hence the sign; both sorts below use it.
        const float depth = -(view * model[3]).z;
        // The longest axis is used so that the sphere still covers an unevenly stretched mesh:
        // radius 0.5 under a scale of (1, 3, 2) becomes 1.5.
        const float scale = std::max(
            {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
        const glm::vec3 center(model * glm::vec4(m->center, 1.0F));
        Item item{r, m, model, depth, glm::vec4(center, m->radius * scale)};
        const bool shown = cameraVolume.mayShow(center, item.bounds.w);
        // Blended items never enter opaque_, the list the shadow pass reads, so they cast no
        // shadow whatever castShadows says.
        if (r->material->color.a < 1.0F) {
            if (shown) transparent_.push_back(item);
        } else if (shown || r->castShadows) {
            // A caster out of sight may still throw its shadow into it.
            opaque_.push_back(item);
        }
    }
    // A separate pass, because these are pointers into opaque_: taken while that vector was still
    // growing, they could be left dangling. For the same reason opaque_ itself is not reordered
    // afterwards.
    for (const Item& item : opaque_) {
        if (cameraVolume.mayShow(glm::vec3(item.bounds), item.bounds.w)) opaqueShown_.push_back(&item);
    }
    // Nearest first: what lies behind then fails the depth test before it is shaded, which the
    // software renderer skips block by block. Equal depths keep the scene's order.
    std::sort(opaqueShown_.begin(), opaqueShown_.end(),
              [](const Item* a, const Item* b) { return a->depth < b->depth || (a->depth == b->depth && a < b); });
    // Farthest first, as each blended surface mixes with what is already behind it in the picture.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

void WorldRenderer::drawSky() {
    // After the opaque surfaces, at the far plane: it shades only what they left uncovered.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth is exactly 1, the value the buffer was cleared to, so a strict less-than
    // test would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The sky triangle winds counter-clockwise, which draw() has declared to be the back face;
    // with culling left on it would vanish.
    glDisable(GL_CULL_FACE);
    sky_->use();
    sky_->set(sky_->location("uTop"), settings.skyTop);
    sky_->set(sky_->location("uHorizon"), settings.skyHorizon);
    glBindVertexArray(emptyVao_);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), a triangle whose clipped part is
    // the whole screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void WorldRenderer::draw(const Scene& scene, glm::ivec2 pixels, const std::function<void()>& masks) {
    const CameraView camera = activeCameraView(scene);
    const glm::vec3 camPos = camera.position;
    const glm::quat camRot = camera.rotation;
    const float fov = camera.fieldOfView;
    const glm::mat4 view = cameraViewMatrix(camPos, camRot);
    const float aspect = static_cast<float>(pixels.x) / static_cast<float>(std::max(pixels.y, 1));
    const glm::mat4 viewProjection = cameraProjectionMatrix(fov, aspect, settings.nearPlane, settings.farPlane) * view;
    viewProjection_ = viewProjection;
    fieldOfView_ = fov;
    cameraPosition_ = camPos;
    collect(scene, view, viewProjection);

    // The shadow pass binds a framebuffer of its own, so the caller's is noted first and bound
    // again once the map is drawn.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // The order matters: no shadow texture is created until shadows are wanted and there is
    // something opaque to draw.
    const bool shadows = settings.shadows && !opaque_.empty() && ensureShadowMap();
    glm::mat4 shadowMatrix(1.0F);
    if (shadows) {
        // The view direction is flattened onto the ground. A camera at (5, 8, 0) facing +z focuses
        // on (5, 0, 22) with the default distance. Looking straight down leaves almost no length
        // to divide by, so the focus stays practically under the camera.
        glm::vec3 ahead = camRot * glm::vec3(0.0F, 0.0F, 1.0F);
        ahead.y = 0.0F;
        const float len = glm::length(ahead);
        const glm::vec3 focus = glm::vec3(camPos.x, 0.0F, camPos.z) + (len > 1e-4F ? ahead / len : ahead) * settings.shadowAhead;
        shadowMatrix = drawShadowMap(focus);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }

    glViewport(0, 0, pixels.x, pixels.y);
    glClearColor(settings.skyHorizon.r, settings.skyHorizon.g, settings.skyHorizon.b, 1.0F);
    // glClear obeys the depth mask, so depth writing must be on before clearing or the last
    // frame's depth would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    if (masks) {
        masks();
        // The callback may have changed the viewport, so it is set again; the depth and culling
        // state is set just below for the same reason.
        glViewport(0, 0, pixels.x, pixels.y);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view's z mirror turns outward-facing (counter-clockwise in world terms) faces clockwise.
    glFrontFace(GL_CW);
    // Uniform values belong to each program, so every variant gets the frame's values here, and
    // drawItem then sends only what differs between items.
    for (const LitProgram& l : lit_) {
        const GlProgram& p = *l.program;
        p.use();
        p.set(p.location("uViewProjection"), viewProjection);
        p.set(p.location("uLightDirection"), glm::normalize(settings.lightDirection));
        p.set(p.location("uLightColor"), settings.lightColor);
        p.set(p.location("uAmbientSky"), settings.ambientSky);
        p.set(p.location("uAmbientGround"), settings.ambientGround);
        p.set(p.location("uCameraPosition"), camPos);
        p.set(p.location("uFogColor"), settings.skyHorizon);
        p.set(p.location("uFogRange"), glm::vec2(settings.fogStart, settings.fogEnd));
        p.set(p.location("uShadowStrength"), settings.shadowStrength);
        p.set(p.location("uShadowMatrix"), shadowMatrix);
        p.set(p.location("uShadowMap"), 1);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
    glActiveTexture(GL_TEXTURE0);
    const LitProgram* current = nullptr;
    // Shared by the opaque and blended loops. Any shader name other than "unlit" is lit, and the
    // rim goes only to the rainbow material. The program is switched only when the variant
    // changes.
    auto drawItem = [&](const Item& item) {
        const Material& material = *item.renderer->material;
        const bool rainbow = material.shader == RainbowTint::kShader;
        const LitVariant variant{.lit = material.shader != "unlit", .shadows = shadows, .rim = rainbow};
        const LitProgram& l = lit_[litIndex(variant)];
        if (current != &l) {
            l.program->use();
            current = &l;
        }
        const GlProgram& p = *l.program;
        p.set(l.model, item.model);
        // The inverse transpose keeps normals at right angles to a surface under uneven scale:
        // stretching x by 2 turns the normal (1, 1, 0) into (0.5, 1, 0), which the shader
        // normalizes.
        p.set(l.normal, glm::transpose(glm::inverse(glm::mat3(item.model))));
        p.set(l.color, rainbow ? RainbowTint::body(material) : material.color);
        if (rainbow) p.set(l.rim, glm::vec4(RainbowTint::rim(material), RainbowTint::kRimStrength));
        glBindVertexArray(item.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, item.mesh->count);
    };
    glDepthMask(GL_TRUE);
    for (const Item* item : opaqueShown_) drawItem(*item);
    drawSky();
    // drawSky() changed the depth test and turned culling off, so both are put back for the
    // surfaces that follow.
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    if (!transparent_.empty()) {
        // The sky switched to its own program, so the one remembered from the opaque loop is no
        // longer in use. Without this, a first blended item of that same variant would skip use()
        // and set its uniforms on the wrong program.
        current = nullptr;
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: a half-transparent
        // surface over alpha 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5
        // = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones, but don't write depth that could hide
        // one another or the particles drawn later.
        glDepthMask(GL_FALSE);
        for (const Item& item : transparent_) drawItem(item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    particles_->draw(scene, {viewProjection, camPos, camRot, fov, aspect});
    // Takes the shadow map off its unit and leaves unit 0 active, with culling and depth testing
    // off, for whatever draws next.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
