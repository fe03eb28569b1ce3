/*
 * Turns the scene's interface objects into quads in window pixels, and draws labels that stand in
 * the world. A frame runs begin(), queue(), then maskOpaque() and drawLabels() if the world is
 * drawn, then end(). queue() walks the hierarchy and push() appends to queue_, noting in
 * firstShown_ the last opaque quad that covers the window; maskOpaque() and end() both start from
 * there. Labels skip the queue and are drawn at once against the world's depth. Quads hold bare
 * texture names, so the text cache's endFrame() has to wait until end() has drawn them.
 */
#include "engine/render/UiRenderer.h"

#include "engine/platform/Log.h"
#include "engine/render/FontLocator.h"
#include "engine/render/TextPlacement.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel3D.h"
#include "engine/ui/UiRect.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// Shared by the shape programs and the label program. A clip of (0, 0, 0.3, 1) on a rect 200 wide
// draws 60 pixels with vUv.x running from 0 to 0.3, so shapes and textures are cut rather than
// squeezed. The projection is orthographic and leaves w at 1, so uDepth is the final normalised
// depth.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uProjection;
uniform vec4 uRect;
// The part of the rect drawn, in its own 0..1 units: a gauge's filled share is cut by geometry,
// so the pixels it leaves empty are never shaded.
uniform vec4 uClip;
uniform float uDepth;
out vec2 vUv;
void main() {
    vUv = mix(uClip.xy, uClip.zw, aCorner);
    gl_Position = uProjection * vec4(uRect.xy + vUv * uRect.zw, 0.0, 1.0);
    gl_Position.z = uDepth;
}
)";

// vUv runs from the top-left (0,0) to the bottom-right (1,1) of the rect. Built once for each
// shape of plain fills, SHAPE defined, and once for textured rects and for radial fills: the
// software renderer works out both sides of most branches for every pixel (a block of pixels skips
// one only when none of them takes it), so a plain rect pays for no distance to an edge, no angle
// and no texture. Radial fills are rare enough to pick their
// shape at run time.
const char* kFragment = R"(
in vec2 vUv;
uniform vec4 uRect;
uniform vec4 uColor;
uniform float uRadius;
uniform int uShape;
uniform float uFill;
uniform sampler2D uTexture;
out vec4 fragColor;
const float TAU = 6.28318531;
float roundedCoverage() {
    vec2 size = uRect.zw;
    vec2 p = (vUv - 0.5) * size;
    vec2 q = abs(p) - (size * 0.5 - vec2(uRadius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
    return clamp(0.5 - d, 0.0, 1.0);
}
float circleCoverage() {
    vec2 size = uRect.zw;
    vec2 p = (vUv - 0.5) * size;
    vec2 halfSize = max(size * 0.5, vec2(0.5));
    float d = (length(p / halfSize) - 1.0) * min(halfSize.x, halfSize.y);
    return clamp(0.5 - d, 0.0, 1.0);
}
void main() {
    float coverage = 1.0;
#if RADIAL
    if (uShape == 1) coverage = roundedCoverage();
    if (uShape == 2) coverage = circleCoverage();
    float a = atan(vUv.x - 0.5, 0.5 - vUv.y);
    if (a < 0.0) a += TAU;
    if (a > uFill * TAU) discard;
#elif SHAPE == 1
    coverage = roundedCoverage();
#elif SHAPE == 2
    coverage = circleCoverage();
#endif
    vec4 color = uColor;
#if TEXTURED
    color *= texture(uTexture, vUv);
#endif
    fragColor = vec4(color.rgb, color.a * coverage);
}
)";

// A world label in one pass: the glyphs stamped in the outline colour one outline width away all
// round, diagonals included, and the text over them, blended as drawing each stamp in turn would.
// The quad reaches an outline width past the text block on every side; uStep is that width as a
// fraction of the block.
const char* kLabelFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uOutline;
uniform vec2 uStep;
uniform sampler2D uTexture;
out vec4 fragColor;
const float D = 0.7071;
float coverage(vec2 uv) {
    vec2 inside = step(vec2(0.0), uv) * step(uv, vec2(1.0));
    return texture(uTexture, uv).a * inside.x * inside.y;
}
void main() {
    vec2 uv = vUv * (1.0 + 2.0 * uStep) - uStep;
    float clear = 1.0;
    clear *= 1.0 - uOutline.a * coverage(uv - vec2(1.0, 0.0) * uStep);
    clear *= 1.0 - uOutline.a * coverage(uv - vec2(-1.0, 0.0) * uStep);
    clear *= 1.0 - uOutline.a * coverage(uv - vec2(0.0, 1.0) * uStep);
    clear *= 1.0 - uOutline.a * coverage(uv - vec2(0.0, -1.0) * uStep);
    clear *= 1.0 - uOutline.a * coverage(uv - vec2(D, D) * uStep);
    clear *= 1.0 - uOutline.a * coverage(uv - vec2(-D, D) * uStep);
    clear *= 1.0 - uOutline.a * coverage(uv - vec2(D, -D) * uStep);
    clear *= 1.0 - uOutline.a * coverage(uv - vec2(-D, -D) * uStep);
    float around = 1.0 - clear;
    float text = uColor.a * coverage(uv);
    float alpha = text + around * (1.0 - text);
    if (alpha <= 0.0) discard;
    fragColor = vec4((uColor.rgb * text + uOutline.rgb * around * (1.0 - text)) / alpha, alpha);
}
)";

constexpr float kPressedScale = 0.94F;
constexpr float kPressedShade = 0.80F;

// Moves the colour three quarters of the way to its luma, then darkens it to three quarters: pure
// red has luma 0.299 and becomes about (0.36, 0.17, 0.17). Alpha is kept.
glm::vec4 greyed(glm::vec4 c) {
    const float luma = 0.299F * c.r + 0.587F * c.g + 0.114F * c.b;
    const glm::vec3 grey = glm::mix(glm::vec3(c), glm::vec3(luma), 0.75F) * 0.75F;
    return {grey, c.a};
}

// The size a screen text drawn at `scale` is rendered at: the same for drawing and for rendering ahead.
int screenTextPixels(const Text& text, float scale) { return static_cast<int>(std::lround(text.fontSize * scale)); }

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::create(std::string& error, const ProgramBinaryCache* programs) {
    std::unique_ptr<UiRenderer> r(new UiRenderer());
    const std::filesystem::path font = fontFile();
    if (font.empty()) {
        error = "fontconfig found no font for 'DejaVu Sans:bold'";
        return nullptr;
    }
    r->text_ = TextCache::open(font, error);
    if (!r->text_) return nullptr;
    r->pictures_ = std::make_unique<PictureCache>();
    for (int i = 0; i < kPrograms; ++i) {
        // Plain fills come first, one for each shape, then the radial program, then the textured
        // one; programIndex() must give the same order.
        const Shape shape = i < kShapes ? static_cast<Shape>(i) : Shape::Rect;
        const Paint paint = i < kShapes ? Paint::Plain : i == kShapes ? Paint::Radial : Paint::Textured;
        // GLSL wants #version ahead of everything else, so it goes in front here and kFragment has
        // none. The shader compares SHAPE and uShape with 1 for rounded and 2 for circle, so the
        // values of Shape must keep to that.
        const std::string source = fmt::format("#version 330 core\n#define SHAPE {}\n#define RADIAL {}\n#define TEXTURED {}\n{}",
                                               static_cast<int>(shape), paint == Paint::Radial ? 1 : 0,
                                               paint == Paint::Textured ? 1 : 0, kFragment);
        ShapeProgram& s = r->programs_[programIndex(shape, paint)];
        s.program = GlProgram::build(kVertex, source.c_str(), error, programs);
        if (!s.program) return nullptr;
        const GlProgram& p = *s.program;
        // A uniform that a variant does not use has location -1, and GL ignores values set there,
        // so end() can set the same list for all programs.
        s.rect = p.location("uRect");
        s.clip = p.location("uClip");
        s.color = p.location("uColor");
        s.radius = p.location("uRadius");
        s.fill = p.location("uFill");
        s.shape = p.location("uShape");
    }
    r->labelProgram_ = GlProgram::build(kVertex, kLabelFragment, error, programs);
    if (!r->labelProgram_) return nullptr;
    const GlProgram& l = *r->labelProgram_;
    r->labelRectLoc_ = l.location("uRect");
    r->labelColorLoc_ = l.location("uColor");
    r->labelOutlineLoc_ = l.location("uOutline");
    r->labelStepLoc_ = l.location("uStep");
    r->labelDepthLoc_ = l.location("uDepth");
    // Top left, top right, bottom left, bottom right: the order in which a four-vertex strip makes
    // a rectangle. All quads share these corners and differ only in uniforms.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &r->vao_);
    glGenBuffers(1, &r->vbo_);
    glBindVertexArray(r->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return r;
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

std::filesystem::path UiRenderer::fontFile() {
    return FontLocator::find("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVu Sans:bold");
}

// Lists the strings a frame of this scene will ask the text cache for, so they can be rendered
// ahead with TextCache::prepare(). The conditions and keys follow drawObject() and drawLabels(); a
// key that differs costs only a fresh render. Text under a pressed button is such a case, as its
// smaller scale is not worked out here.
std::vector<TextCache::Request> UiRenderer::textsToDraw(const Scene& scene) {
    std::vector<TextCache::Request> requests;
    // A std::function because the walk calls itself. An object without a usable rect adds nothing,
    // but its children are still visited, as in walk().
    const std::function<void(const GameObject&)> walk = [&](const GameObject& object) {
        if (!object.activeInHierarchy()) return;
        const UiRect* rect = object.getComponent<UiRect>();
        const Text* text = object.getComponent<Text>();
        if (rect != nullptr && rect->isActiveAndEnabled() && rect->canvas() != nullptr && text != nullptr && text->enabled() &&
            text->color.a > 0.0F && !text->text.empty()) {
            requests.push_back(
                {text->text, screenTextPixels(*text, rect->canvas()->scale()), text->horizontal, TextCache::Filter::Exact});
        }
        for (std::size_t i = 0; i < object.childCount(); ++i) walk(object.child(i));
    };
    for (std::size_t i = 0; i < scene.rootCount(); ++i) walk(scene.root(i));
    for (const TextLabel3D* label : scene.findObjectsOfType<TextLabel3D>()) {
        if (!label->enabled() || label->text.empty()) continue;
        // Must be the same size, alignment and filter drawLabels() asks for, or the prepared
        // texture would not be found.
        requests.push_back({label->text, kLabelPixelSize, Text::Horizontal::Center, TextCache::Filter::Scaled});
    }
    return requests;
}

// A quarter of the shorter side, but at most 44 pixels at scale 1: a 200 x 100 box gets 25, and a
// 400 x 300 box gets 44 rather than 75.
float UiRenderer::cornerRadius(glm::vec2 size, float scale) {
    return std::max(0.0F, std::min(0.25F * std::min(size.x, size.y), 44.0F * scale));
}

// The shape matters only for plain fills; the radial program reads it from uShape, and the
// textured one draws the whole rect.
int UiRenderer::programIndex(Shape shape, Paint paint) {
    switch (paint) {
        case Paint::Plain: return static_cast<int>(shape);
        case Paint::Radial: return kShapes;
        case Paint::Textured: break;
    }
    return kShapes + 1;
}

// Has to come before queue(): covers() compares each quad with pixels_, and an old size would
// misjudge which quads hide the world.
void UiRenderer::begin(glm::ivec2 pixels) {
    pixels_ = pixels;
    queue_.clear();
    firstShown_ = 0;
    covered_ = false;
}

// Sets the GL state for drawing in window pixels and resets the uniforms the programs share.
// Uniforms belong to a program, so each one needs its own call.
void UiRenderer::setUp(const GlProgram& program, glm::ivec2 pixels) {
    glViewport(0, 0, pixels.x, pixels.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: half-opaque over opaque gives 0.5
    // + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.use();
    // Bottom and top are swapped, which puts y = 0 at the top of the window as in the interface's
    // rects.
    program.set(program.location("uProjection"),
                glm::ortho(0.0F, static_cast<float>(pixels.x), static_cast<float>(pixels.y), 0.0F, -1.0F, 1.0F));
    // The label program relies on this for its whole quad, as drawLabels() never sets uClip.
    program.set(program.location("uClip"), glm::vec4(0.0F, 0.0F, 1.0F, 1.0F));
    program.set(program.location("uTexture"), 0);
    program.set(program.location("uDepth"), 0.0F);
}

void UiRenderer::end() {
    if (!queue_.empty()) {
        // Also turns the depth test off, so the near depths maskOpaque() wrote cannot hide the
        // interface itself.
        for (const ShapeProgram& s : programs_) setUp(*s.program, pixels_);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        const ShapeProgram* current = nullptr;
        // What lies under the last opaque quad over the whole window would never show.
        for (std::size_t i = firstShown_; i < queue_.size(); ++i) {
            const Quad& q = queue_[i];
            const ShapeProgram& s = programs_[programIndex(q.shape, q.paint)];
            // Neighbouring quads often share a program, so it is changed only when needed.
            // `current` starts null because the loop above leaves the last program in use,
            // whichever the first quad wants.
            if (current != &s) {
                s.program->use();
                current = &s;
            }
            const GlProgram& p = *s.program;
            p.set(s.rect, q.rect);
            p.set(s.clip, q.clip);
            p.set(s.color, q.color);
            p.set(s.radius, q.radius);
            p.set(s.fill, q.fill);
            p.set(s.shape, static_cast<int>(q.shape));
            // A quad without a texture leaves the previous one bound, which does no harm as its
            // program does not sample.
            if (q.texture != 0) glBindTexture(GL_TEXTURE_2D, q.texture);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    queue_.clear();
    firstShown_ = 0;
    covered_ = false;
}

// Writes the nearest depth, and no colour, where opaque plain fills will land, so the world drawn
// afterwards fails the depth test there. Masked areas must stay within what end() fills
// completely, or holes would show in the world; hence the insets below. Any depth clear has to
// come before this call.
void UiRenderer::maskOpaque() {
    const ShapeProgram& s = programs_[programIndex(Shape::Rect, Paint::Plain)];
    const GlProgram& p = *s.program;
    bool begun = false;
    const auto mask = [&](glm::vec4 rect, glm::vec4 clip) {
        // A short gauge can end before an inset begins, which turns the clip inside out; drawn
        // anyway, it would mask pixels the gauge does not fill. Returning ahead of the set-up also
        // leaves GL untouched when there is nothing to mask.
        if (clip.z <= clip.x || clip.w <= clip.y) return;
        if (!begun) {
            setUp(p, pixels_);
            glDisable(GL_BLEND);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glEnable(GL_DEPTH_TEST);
            // The mask has to win over whatever depth is there. The test itself stays on because
            // GL writes no depth while it is disabled.
            glDepthFunc(GL_ALWAYS);
            glDepthMask(GL_TRUE);
            p.set(p.location("uDepth"), -1.0F);
            glBindVertexArray(vao_);
            begun = true;
        }
        p.set(s.rect, rect);
        p.set(s.clip, clip);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    };
    for (std::size_t i = firstShown_; i < queue_.size(); ++i) {
        const Quad& q = queue_[i];
        // The world may show through translucent, radial and textured quads, so they mask nothing.
        if (q.paint != Paint::Plain || q.color.a < 1.0F) continue;
        const glm::vec4& c = q.clip;
        const glm::vec2 size(q.rect.z, q.rect.w);
        switch (q.shape) {
            case Shape::Rect:
                // The same quad as the fill's, so the same pixels.
                mask(q.rect, c);
                break;
            case Shape::Rounded: {
                // The cross between the corners, a pixel in from the edges the shape smooths.
                const glm::vec2 edge = glm::vec2(1.0F) / size;
                // Two overlapping bands make the cross. For a 200 x 100 box with radius 25, edge
                // is (0.005, 0.01) and corner (0.125, 0.25), so the bands are 198 x 50 and 150 x
                // 98 pixels. Taking max and min with the quad's own clip keeps a gauge's empty
                // share unmasked.
                const glm::vec2 corner = glm::vec2(std::max(q.radius, 1.0F)) / size;
                mask(q.rect, {std::max(c.x, edge.x), std::max(c.y, corner.y), std::min(c.z, 1.0F - edge.x),
                              std::min(c.w, 1.0F - corner.y)});
                mask(q.rect, {std::max(c.x, corner.x), std::max(c.y, edge.y), std::min(c.z, 1.0F - corner.x),
                              std::min(c.w, 1.0F - edge.y)});
                break;
            }
            case Shape::Circle: {
                // The square inside the ellipse, a pixel in from its edge.
                const glm::vec2 inset = glm::vec2(0.5F - 0.5F / std::sqrt(2.0F)) + glm::vec2(1.0F) / size;
                mask(q.rect, {std::max(c.x, inset.x), std::max(c.y, inset.y), std::min(c.z, 1.0F - inset.x),
                              std::min(c.w, 1.0F - inset.y)});
                break;
            }
        }
    }
    if (!begun) return;
    p.set(p.location("uDepth"), 0.0F);
    // Without this the world drawn next would leave no colour. Depth test and depth writes stay on
    // for it, and GL_LESS is GL's default.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
}

// True only if the quad hides all that lies under it. Rounded and circular shapes leave their
// corners open, and textures may have clear pixels, so neither counts; a linear gauge counts only
// when full, its clip being the whole rect.
bool UiRenderer::covers(const Quad& q) const {
    return q.paint == Paint::Plain && q.shape == Shape::Rect && q.color.a >= 1.0F &&
           q.clip == glm::vec4(0.0F, 0.0F, 1.0F, 1.0F) && q.rect.x <= 0.0F && q.rect.y <= 0.0F &&
           q.rect.x + q.rect.z >= static_cast<float>(pixels_.x) && q.rect.y + q.rect.w >= static_cast<float>(pixels_.y);
}

void UiRenderer::push(const Quad& quad) {
    queue_.push_back(quad);
    if (covers(quad)) {
        // Points at the covering quad itself, so drawing starts with it and skips those below.
        // Quads pushed later lie on top and do not undo covered_.
        firstShown_ = queue_.size() - 1;
        covered_ = true;
    }
}

// Linear fills are cut by the clip: 0.3 keeps the left 30% of a horizontal gauge, and the bottom
// 30% of a vertical one, whose clip then starts at 0.7. Radial fills keep the whole quad, and the
// shader discards by angle clockwise from the top, so 0.25 leaves the upper right quarter.
void UiRenderer::fillRect(const ScreenRect& rect, glm::vec4 color, Shape shape, Image::FillMethod fill, float fillAmount,
                          float radius) {
    const glm::vec2 size = rect.size();
    if (size.x <= 0.0F || size.y <= 0.0F || color.a <= 0.0F) return;
    // Nothing to show, and an empty quad would still cost a draw call.
    if (fill != Image::FillMethod::None && fillAmount <= 0.0F) return;
    Quad q{.rect = glm::vec4(rect.min, size), .color = color, .shape = shape, .radius = radius};
    switch (fill) {
        case Image::FillMethod::None: break;
        case Image::FillMethod::Horizontal: q.clip.z = fillAmount; break;
        case Image::FillMethod::Vertical: q.clip.y = 1.0F - fillAmount; break;
        case Image::FillMethod::Radial360:
            q.paint = Paint::Radial;
            q.fill = fillAmount;
            break;
    }
    push(q);
}

void UiRenderer::drawText(const std::string& text, int pixelSize, glm::vec4 color, const ScreenRect& rect, Text::Horizontal h,
                          Text::Vertical v) {
    if (color.a <= 0.0F) return;
    // Takes the default Exact filter, as the text is drawn at the size it was rendered at.
    const TextCache::Entry* e = text_->get(text, pixelSize, h);
    if (e == nullptr) return;
    drawTextBlock(*e, glm::vec2(e->size), color, rect, h, v);
}

// The colour multiplies the texture: it tints white glyphs, and white leaves a picture as it is.
void UiRenderer::drawTextured(GLuint texture, glm::vec2 topLeft, glm::vec2 size, glm::vec4 color) {
    push({.rect = glm::vec4(topLeft, size), .color = color, .paint = Paint::Textured, .texture = texture});
}

void UiRenderer::drawPicture(const PictureCache::Entry& entry, const ScreenRect& rect, glm::vec4 color) {
    const glm::vec2 size = rect.size();
    if (size.x <= 0.0F || size.y <= 0.0F || color.a <= 0.0F) return;
    drawTextured(entry.texture, rect.min, size, color);
}

void UiRenderer::drawTextBlock(const TextCache::Entry& entry, glm::vec2 size, glm::vec4 color, const ScreenRect& rect,
                               Text::Horizontal h, Text::Vertical v) {
    // Padding past the block stays empty, so a texture larger than the block draws only the block.
    const glm::vec2 padding(entry.textureSize - entry.size);
    // Placed by the block's size but drawn at the texture's: a 64 x 30 block kept in a 65 x 30
    // texture is centred as 64 wide, and the extra column is transparent.
    drawTextured(entry.texture, placeTextBlock(rect, size, h, v), size + padding, color);
}

UiRenderer::Shape UiRenderer::shapeOf(const std::string& picture) {
    if (picture.empty()) return Shape::Rect;
    if (picture == "rounded") return Shape::Rounded;
    if (picture == "circle") return Shape::Circle;
    // insert() reports whether the name is new, so each unknown name is logged once rather than
    // every frame.
    if (unknownPictures_.insert(picture).second) {
        Log::warning("renderer: no picture named '{}'; drawing a plain rect", picture);
    }
    return Shape::Rect;
}

void UiRenderer::queue(const Scene& scene) {
    for (std::size_t i = 0; i < scene.rootCount(); ++i) walk(scene.root(i), Squash{});
}

// `depth` is the distance along the view axis, which is clip-space w. A label 0.5 high at depth
// 10, with a 60 degree view and 1080 rows, sees 11.55 units of height and gets 0.5 / 11.55 * 1080
// / 1.16, about 40 pixels. Zero means not drawn: behind the camera, without height, or under 4
// pixels.
float UiRenderer::labelPixelSize(float worldHeight, float depth, float fieldOfViewDegrees, int viewportHeight) {
    if (depth <= 0.0F || worldHeight <= 0.0F) return 0.0F;
    const float visibleHeight = 2.0F * depth * std::tan(glm::radians(fieldOfViewDegrees) * 0.5F);
    // A DejaVu line is about 1.16 of its pixel size.
    const float px = worldHeight / visibleHeight * static_cast<float>(viewportHeight) / 1.16F;
    return px < 4.0F ? 0.0F : std::min(px, 512.0F);
}

// Depth only: the label keeps its place on screen and is merely tested as if it stood `pull`
// nearer. The pull stops at half the distance, so with 0.6 to go a pull of 0.5 becomes 0.3.
// Clamping keeps the quad from being clipped away at the near or far plane.
float UiRenderer::labelDepth(const glm::mat4& viewProjection, glm::vec3 cameraPosition, glm::vec3 position, float pull) {
    const glm::vec3 toCamera = cameraPosition - position;
    const float distance = glm::length(toCamera);
    // Never pulled past the camera, or the label would draw over everything again.
    const glm::vec3 at = distance > 1e-4F ? position + toCamera * (std::min(pull, distance * 0.5F) / distance) : position;
    const glm::vec4 clip = viewProjection * glm::vec4(at, 1.0F);
    if (clip.w <= 0.0F) return 1.0F;
    return std::clamp(clip.z / clip.w, -1.0F, 1.0F);
}

// The floor of 1.5 pixels holds up to a text size of 25; beyond that 6% is more, such as 2.4 at
// 40.
float UiRenderer::labelOutlineWidth(float pixelSize) { return std::max(1.5F, pixelSize * 0.06F); }

// Draws over the finished world, so it must run after the world's draw() and before end() lays the
// screen objects on top.
void UiRenderer::drawLabels(const Scene& scene, const glm::mat4& viewProjection, glm::vec3 cameraPosition,
                            float fieldOfViewDegrees, glm::ivec2 pixels) {
    std::vector<TextLabel3D*> labels = scene.findObjectsOfType<TextLabel3D>();
    if (labels.empty()) return;
    // Far ones first, so a nearer label and its outline cover a farther one rather than cut through it.
    const auto depth = [&viewProjection](const TextLabel3D* l) {
        return (viewProjection * glm::vec4(l->transform().position(), 1.0F)).w;
    };
    std::sort(labels.begin(), labels.end(), [&depth](const TextLabel3D* a, const TextLabel3D* b) { return depth(a) > depth(b); });
    const GlProgram& program = *labelProgram_;
    setUp(program, pixels);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Tested against the world's depth but writing none: a character in front hides a label, and
    // labels never cut into each other.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    for (const TextLabel3D* label : labels) {
        if (!label->enabled() || label->text.empty()) continue;
        const glm::vec3 position = label->transform().position();
        const glm::vec4 clip = viewProjection * glm::vec4(position, 1.0F);
        const float px = labelPixelSize(label->size, clip.w, fieldOfViewDegrees, pixels.y);
        // Labels behind the camera leave here, since w at or below zero gives px 0; the division
        // by clip.w below relies on that.
        if (px == 0.0F || label->color.a <= 0.0F) continue;
        const TextCache::Entry* e = text_->get(label->text, kLabelPixelSize, Text::Horizontal::Center, TextCache::Filter::Scaled);
        if (e == nullptr) continue;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const glm::vec2 at((ndc.x * 0.5F + 0.5F) * static_cast<float>(pixels.x),
                           (0.5F - ndc.y * 0.5F) * static_cast<float>(pixels.y));
        // The texture is rendered at one fixed size and scaled to px, so a label that comes nearer
        // needs no new rendering.
        const glm::vec2 size = glm::vec2(e->size) * (px / static_cast<float>(kLabelPixelSize));
        // Pulled towards the camera by one line, so the floor the label stands over never cuts it.
        program.set(labelDepthLoc_, labelDepth(viewProjection, cameraPosition, position, label->size));
        // The rect is a single point, which a centred block overflows evenly, so the label sits
        // around its projected position.
        const glm::vec2 topLeft = placeTextBlock(ScreenRect{at, at}, size, Text::Horizontal::Center, Text::Vertical::Middle);
        const float w = label->outline.a > 0.0F ? labelOutlineWidth(px) : 0.0F;
        // The quad grows by w on each side and uStep lets the shader undo it: a 100 x 20 block
        // with w = 2 gets a 104 x 24 quad and a step of (0.02, 0.1), so the quad's left edge reads
        // 2 pixels outside the block.
        program.set(labelRectLoc_, glm::vec4(topLeft - w, size + 2.0F * w));
        program.set(labelColorLoc_, label->color);
        program.set(labelOutlineLoc_, label->outline);
        program.set(labelStepLoc_, glm::vec2(w) / size);
        glBindTexture(GL_TEXTURE_2D, e->texture);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // glClear obeys the depth mask, so leaving it off would stop a later depth clear from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Parents are queued before their children and earlier siblings before later ones, which is the
// order they cover each other in. The squash is this call's own copy: drawObject() may change it
// for the children below, but siblings do not see that. An inactive object hides its whole branch.
void UiRenderer::walk(const GameObject& object, Squash squash) {
    if (!object.activeInHierarchy()) return;
    drawObject(object, squash);
    for (std::size_t i = 0; i < object.childCount(); ++i) walk(object.child(i), squash);
}

// Queues the object's panel, then its image, then its text, so the text ends up on top.
void UiRenderer::drawObject(const GameObject& object, Squash& squash) {
    const UiRect* rect = object.getComponent<UiRect>();
    if (rect == nullptr || !rect->isActiveAndEnabled() || rect->canvas() == nullptr) return;
    const Canvas& canvas = *rect->canvas();
    ScreenRect box = squash.apply(canvas.screenRect(*rect));
    float scale = canvas.scale() * squash.scale;

    const Button* button = object.getComponent<Button>();
    const bool isButton = button != nullptr && button->isActiveAndEnabled();
    const bool pressed = isButton && button->pressed();
    const bool greyOut = isButton && !button->interactable();
    if (pressed) {
        // Everything under a pressed button shrinks with it, about its centre.
        const glm::vec2 c = box.center();
        squash.scale *= kPressedScale;
        // Adds this press to any squash already in force, keeping c fixed: for a button centred at
        // (100, 50) the offset becomes (6, 3), so x = 100 maps to 94 + 6 = 100 and x = 200 to 194.
        // `box` was placed before the press, so it is shrunk separately.
        squash.offset = squash.offset * kPressedScale + c * (1.0F - kPressedScale);
        box = {c + (box.min - c) * kPressedScale, c + (box.max - c) * kPressedScale};
        scale *= kPressedScale;
    }
    // Greying wins over the pressed shade. Alpha is untouched, so an opaque button stays opaque
    // for covers() and maskOpaque().
    auto faceColor = [&](glm::vec4 c) {
        if (greyOut) return greyed(c);
        if (pressed) return glm::vec4(glm::vec3(c) * kPressedShade, c.a);
        return c;
    };

    if (const Panel* panel = object.getComponent<Panel>(); panel != nullptr && panel->enabled()) {
        const Shape shape = shapeOf(panel->picture);
        fillRect(box, faceColor(panel->color), shape, Image::FillMethod::None, 1.0F, cornerRadius(box.size(), scale));
    }
    if (const Image* image = object.getComponent<Image>();
        image != nullptr && image->enabled() && PictureCache::namesFile(image->picture)) {
        // A picture that cannot be read leaves its place empty rather than a coloured block.
        if (const PictureCache::Entry* picture = pictures_->get(image->picture)) {
            ScreenRect r = box;
            if (image->preserveAspect) {
                // The smaller ratio makes the picture fit both ways: 200 x 100 in a 100 x 100 box
                // takes 0.5 and becomes 100 x 50, centred. Fill methods do not apply to pictures
                // from files.
                const glm::vec2 fit = glm::vec2(picture->size) * std::min(box.size().x / static_cast<float>(picture->size.x),
                                                                          box.size().y / static_cast<float>(picture->size.y));
                const glm::vec2 c = box.center();
                r = {c - fit * 0.5F, c + fit * 0.5F};
            }
            drawPicture(*picture, r, faceColor(image->color));
        }
    } else if (image != nullptr && image->enabled()) {
        const Shape shape = shapeOf(image->picture);
        ScreenRect r = box;
        // A plain rect has no proportions of its own to keep, so it fills the box.
        if (image->preserveAspect && shape != Shape::Rect) {
            // The procedural pictures are square.
            const float side = std::min(r.size().x, r.size().y);
            const glm::vec2 c = r.center();
            r = {c - side * 0.5F, c + side * 0.5F};
        }
        fillRect(r, faceColor(image->color), shape, image->fillMethod, image->fillAmount(), cornerRadius(r.size(), scale));
    }
    if (const Text* text = object.getComponent<Text>(); text != nullptr && text->enabled()) {
        // Text keeps its own colour even on a greyed or pressed button. Its size follows the
        // squash, so size 40 at scale 1 becomes 38 while pressed and is rendered at that size.
        drawText(text->text, screenTextPixels(*text, scale), text->color, box, text->horizontal, text->vertical);
    }
}

}  // namespace engine
