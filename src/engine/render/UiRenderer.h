#pragma once

#include "engine/render/GlProgram.h"
#include "engine/render/PictureCache.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class ProgramBinaryCache;

class GameObject;
class Scene;

// Draws screen objects over the world: every live UiRect's Panel, Image and Text, in scene order
// depth first (later siblings over earlier ones, children over parents), placed by its canvas.
// Pictures are shapes computed per pixel ("rounded", "circle"), so they stay sharp at any size.
// A pressed button draws darker and slightly smaller, with everything under it; a button that is
// not interactable draws greyed. Needs a current GL 3.3 core context for its whole life.
class UiRenderer {
public:
    enum class Shape { Rect, Rounded, Circle };

    static std::unique_ptr<UiRenderer> create(std::string& error, const ProgramBinaryCache* programs = nullptr);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    enum class Paint { Plain, Radial, Textured };

    // Drawing in window pixels: what is asked for between begin() and end() is queued and drawn at
    // end(), over what the bound framebuffer holds, from the last plain rect that covers the whole
    // window opaquely (nothing queued before it would show).
    void begin(glm::ivec2 pixels);
    // Screen objects of `scene`.
    void queue(const Scene& scene);
    void fillRect(const ScreenRect& rect, glm::vec4 color, Shape shape = Shape::Rect,
                  Image::FillMethod fill = Image::FillMethod::None, float fillAmount = 1.0F, float cornerRadius = 0.0F);
    void drawText(const std::string& text, int pixelSize, glm::vec4 color, const ScreenRect& rect, Text::Horizontal h,
                  Text::Vertical v);
    // Whether something queued since begin() covers the whole window, so whatever the framebuffer
    // holds beneath the queue need not be drawn.
    bool coversWindow() const { return covered_; }
    // Writes the near plane's depth, and no colour, wherever a quad queued since begin() will draw
    // opaquely; leaves depth testing and writing as it found them.
    void maskOpaque();
    void end();
    // Every active TextLabel3D, centred where its object shows through the camera and sized by
    // distance, in its outline if it has one; labels behind the camera are skipped. Depth-tested against
    // the world just drawn, so what stands in front of a label hides it.
    // Each string is rendered once, at kLabelPixelSize, and its quad scaled: a label coming closer
    // passes through hundreds of sizes, and a texture for each filled memory.
    void drawLabels(const Scene& scene, const glm::mat4& viewProjection, glm::vec3 cameraPosition, float fieldOfViewDegrees,
                    glm::ivec2 pixels);

    TextCache& text() { return *text_; }

    // The interface font's file; empty when there is none.
    static std::filesystem::path fontFile();
    // The strings draw() and drawLabels() would ask the text cache for if `scene` were drawn now,
    // as no button is pressed, to be rendered ahead with TextCache::prepare(). Reads the scene and
    // its canvases only.
    static std::vector<TextCache::Request> textsToDraw(const Scene& scene);
    PictureCache& pictures() { return *pictures_; }

    // Large enough that the labels, shrunk through their mipmaps, read sharply at every size they
    // usually show at; only a label right in front of the camera is drawn larger than rendered.
    static constexpr int kLabelPixelSize = 192;

    // Font pixel size for a line `worldHeight` tall at view depth `depth` (clip w), or 0 when too
    // small to read or behind the camera.
    static float labelPixelSize(float worldHeight, float depth, float fieldOfViewDegrees, int viewportHeight);

    // Depth (normalised device z) a label at `position` is drawn at: `pull` world units nearer the
    // camera than its anchor, at most halfway to it; 1 (the far plane) behind the camera.
    static float labelDepth(const glm::mat4& viewProjection, glm::vec3 cameraPosition, glm::vec3 position, float pull);
    // Width in pixels of the outline round a label drawn `pixelSize` large.
    static float labelOutlineWidth(float pixelSize);

    // Corner radius of a "rounded" picture of `size` pixels on a canvas of `scale`.
    static float cornerRadius(glm::vec2 size, float scale);

private:
    // Maps a rect under a pressed button: p -> p * scale + offset.
    struct Squash {
        float scale = 1.0F;
        glm::vec2 offset{0.0F};
        ScreenRect apply(const ScreenRect& r) const { return {r.min * scale + offset, r.max * scale + offset}; }
    };

    UiRenderer() = default;
    // A program for one shape and paint and where its uniforms are.
    struct ShapeProgram {
        std::unique_ptr<GlProgram> program;
        GLint rect = -1;
        GLint clip = -1;
        GLint color = -1;
        GLint radius = -1;
        GLint fill = -1;
        GLint shape = -1;
    };
    static constexpr int kShapes = 3;
    // Plain fills of each shape, radial fills, and textured rects (text and pictures).
    static constexpr int kPrograms = kShapes + 2;
    static int programIndex(Shape shape, Paint paint);

    // One queued draw: the whole shape's rect in window pixels (top-left, size) and the part of it drawn.
    struct Quad {
        glm::vec4 rect{0.0F};
        glm::vec4 clip{0.0F, 0.0F, 1.0F, 1.0F};
        glm::vec4 color{1.0F};
        Shape shape = Shape::Rect;
        Paint paint = Paint::Plain;
        float radius = 0.0F;
        // The radial share shown.
        float fill = 1.0F;
        GLuint texture = 0;
    };
    bool covers(const Quad& quad) const;
    void push(const Quad& quad);

    // Sets up blending and `program`'s projection for drawing in window pixels; leaves it in use.
    void setUp(const GlProgram& program, glm::ivec2 pixels);
    void walk(const GameObject& object, Squash squash);
    void drawObject(const GameObject& object, Squash& squash);
    Shape shapeOf(const std::string& picture);
    // A texture drawn `size` pixels large from `topLeft`, tinted by `color`.
    void drawTextured(GLuint texture, glm::vec2 topLeft, glm::vec2 size, glm::vec4 color);
    // A picture file's texture drawn over `rect`, tinted by `color`.
    void drawPicture(const PictureCache::Entry& entry, const ScreenRect& rect, glm::vec4 color);
    // A rendered text block drawn `size` pixels large, placed in `rect` by the alignment.
    void drawTextBlock(const TextCache::Entry& entry, glm::vec2 size, glm::vec4 color, const ScreenRect& rect, Text::Horizontal h,
                       Text::Vertical v);

    ShapeProgram programs_[kPrograms];
    glm::ivec2 pixels_{0};
    // Reused every frame, so drawing allocates nothing once the screens have settled.
    std::vector<Quad> queue_;
    std::size_t firstShown_ = 0;
    bool covered_ = false;
    std::unique_ptr<GlProgram> labelProgram_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<PictureCache> pictures_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLint labelRectLoc_ = -1;
    GLint labelColorLoc_ = -1;
    GLint labelOutlineLoc_ = -1;
    GLint labelStepLoc_ = -1;
    GLint labelDepthLoc_ = -1;
    std::unordered_set<std::string> unknownPictures_;
};

}  // namespace engine
