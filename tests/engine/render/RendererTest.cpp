/*
 * Draws small scenes off screen and judges the renderer by the pixels that come back. The fixture
 * opens a hidden window for its GL context, makes a renderer and a 270x480 target, and sets up a
 * scene with a camera and a canvas. Tests add objects, and draw() renders the scene into the
 * target and reads it into memory. Some tests go straight to the text cache and count how often it
 * renders a string. The renderer lives for one test, so cached text and changed settings carry
 * over from one draw() to the next within it.
 */
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GameWindow.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/RailCamera.h"
#include "engine/scene/RainbowTint.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel3D.h"
#include "engine/ui/UiRect.h"
#include "support/SceneTick.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>

#include <string>
#include <vector>

namespace {

// A quarter of the reference canvas, so one reference pixel is a quarter of a real one.
constexpr glm::ivec2 kSize{270, 480};

// A function-local static, so the first test to ask creates the display and the later ones reuse
// it.
XvfbDisplay& display() {
    static XvfbDisplay d;
    return d;
}

// Widens the channels to signed integers, so that their differences can go below zero, and leaves
// alpha out.
glm::ivec3 rgb(glm::u8vec4 p) { return {p.r, p.g, p.b}; }

::testing::AssertionResult near(glm::u8vec4 pixel, glm::vec3 expected, int tolerance) {
    // Colours are given from 0 to 1 and compared in steps of 255: (0.18, 0.80, 0.44) becomes (46,
    // 204, 112), and with a tolerance of 2 a red of 44 to 48 passes.
    const glm::ivec3 want(glm::round(expected * 255.0F));
    const glm::ivec3 diff = glm::abs(rgb(pixel) - want);
    if (diff.x <= tolerance && diff.y <= tolerance && diff.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b)
                                         << ") is not within " << tolerance << " of (" << want.x << "," << want.y << "," << want.z
                                         << ")";
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display().ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
        std::string error;
        // The window comes first because it brings the GL context in which the renderer and the
        // target are created.
        window_ = engine::GameWindow::open({.size = kSize, .hidden = true, .vsync = false}, error);
        ASSERT_NE(window_, nullptr) << error;
        renderer_ = engine::Renderer::create(error);
        ASSERT_NE(renderer_, nullptr) << error;
        target_ = engine::RenderTarget::create(kSize, error);
        ASSERT_NE(target_, nullptr) << error;
        // Gives the canvas the size of the target, so that a press at a pixel meets the object
        // drawn there.
        canvasMapping_.setWindowSize(kSize.x, kSize.y);
        // Looks along +z from the origin; without a target it stays where it is put.
        scene_.createObject("Main Camera").addComponent<engine::FollowCamera>();
        canvas_ = &scene_.createObject("Canvas");
        auto& root = canvas_->addComponent<engine::UiRect>();
        // With both directions stretched, a size of zero fills the whole canvas, and the rects
        // placed under this root are measured against the full screen.
        root.size = {0, 0};
        root.stretch = engine::UiStretch::Both;
    }

    // Takes things down in the reverse order of SetUp(): the target and the renderer hold GL
    // objects and must go while the window's context still exists. It runs after a skipped SetUp()
    // too, where resetting null pointers does nothing.
    void TearDown() override {
        target_.reset();
        renderer_.reset();
        window_.reset();
    }

    engine::CapturedFrame draw() {
        target_->bind();
        renderer_->drawFrame(scene_, kSize);
        // The frame is read while the target is still bound, since afterwards the pixels would
        // come from the window's own framebuffer. Row 0 of the result is the top of the picture.
        engine::CapturedFrame frame = engine::FrameCapture::read(kSize);
        engine::RenderTarget::unbind();
        return frame;
    }

    // The name serves both as the object's name and as the mesh to build. The scene owns the
    // object; the returned reference lets a test change its material or transform between draws.
    engine::MeshRenderer& mesh(const char* name, glm::vec3 position, glm::vec4 color) {
        engine::GameObject& o = scene_.createObject(name);
        o.transform().setPosition(position);
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.mesh = name;
        r.material->color = color;
        return r;
    }

    // The scene's camera at `position`, looking at `target` (as pixelOf places its probe).
    void aimCamera(glm::vec3 position, glm::vec3 target) {
        engine::Transform& cam = scene_.findObjectOfType<engine::FollowCamera>()->transform();
        cam.setPosition(position);
        cam.lookAt(target);
    }

    // Runs whole ticks, as the runtime would, so effects advance by their own Update.
    void step(int ticks) {
        for (int i = 0; i < ticks; ++i) tickScene(scene_, time_);
    }

    engine::GameObject& rect(engine::GameObject& parent, glm::vec2 size, glm::vec2 anchor = {0, 0},
                             engine::UiStretch stretch = engine::UiStretch::None) {
        engine::GameObject& o = scene_.createObject("Rect", &parent);
        auto& r = o.addComponent<engine::UiRect>();
        r.size = size;
        r.anchor = anchor;
        // The pivot follows the anchor, so a rect anchored to a corner lies inside the screen
        // against that corner. With anchor (-0.5, 0.5) a size of 200x200 covers the 50x50 pixels
        // at the top left.
        r.pivot = anchor;
        r.stretch = stretch;
        return o;
    }

    // The canvas outlives the scene, whose screen objects registered with it.
    engine::Canvas canvasMapping_;
    engine::Input input_;
    engine::Scene scene_;
    engine::GameObject* canvas_ = nullptr;
    double time_ = 0.0;
    std::unique_ptr<engine::GameWindow> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::RenderTarget> target_;
};

TEST_F(RendererTest, DrawsLitMeshesWhereTheCameraSeesThemUnderTheInterface) {
    mesh("box", {0, 0, 4}, {1, 0, 0, 1});
    // At depth 4, with a view 60 degrees high, one unit is about 104 pixels. The sphere's centre
    // therefore lies some 94 pixels right of the middle, near column 228, which is probed below.
    mesh("sphere", {0.9F, 0, 4}, {0, 0, 1, 1});
    rect(*canvas_, {200, 200}, {-0.5F, 0.5F}).addComponent<engine::Panel>().color = {0.18F, 0.80F, 0.44F, 1};
    const engine::CapturedFrame f = draw();

    // Shading changes the exact colour, so meshes are judged by which channel is strong, while the
    // unshaded panel is compared almost exactly.
    const glm::ivec3 centre = rgb(f.at(135, 240));
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    // The camera's right is the screen's right.
    const glm::ivec3 right = rgb(f.at(228, 240));
    EXPECT_GT(right.b, 120);
    EXPECT_LT(right.r, 40);
    EXPECT_TRUE(near(f.at(10, 10), {0.18F, 0.80F, 0.44F}, 2));
    EXPECT_TRUE(near(f.at(45, 45), {0.18F, 0.80F, 0.44F}, 2));
    // Light sky, bluer at the top than at the horizon.
    const glm::ivec3 top = rgb(f.at(135, 5));
    const glm::ivec3 low = rgb(f.at(135, 470));
    EXPECT_GT(top.b, 200);
    EXPECT_GT(top.r + top.g + top.b, 450);
    // Blue minus red measures how blue the sky is, whatever its brightness.
    EXPECT_GT(top.b - top.r, low.b - low.r);
    // The panel is 50 pixels wide, so (45, 45) is still inside it and (60, 60) must be clear of
    // it.
    EXPECT_FALSE(near(f.at(60, 60), {0.18F, 0.80F, 0.44F}, 30));
}

TEST_F(RendererTest, AnUnlitSurfaceShowsItsOwnColourAndALitOneItsShading) {
    engine::MeshRenderer& box = mesh("box", {0, 0, 4}, {0.2F, 0.6F, 0.9F, 1});
    box.material->shader = "unlit";
    EXPECT_TRUE(near(draw().at(135, 240), {0.2F, 0.6F, 0.9F}, 2));
    // An empty shader name means the lit surface, so the same box in the same place must now
    // differ from its plain colour.
    box.material->shader.clear();
    EXPECT_FALSE(near(draw().at(135, 240), {0.2F, 0.6F, 0.9F}, 10));
}

// A screen object over the whole window hides the world, which is then not drawn at all; one
// that lets any of it show must leave the world drawn beneath.
TEST_F(RendererTest, OnlyAnOpaquePlainRectOverTheWholeWindowHidesTheWorld) {
    mesh("box", {0, 0, 4}, {1, 0, 0, 1});
    engine::GameObject& cover = rect(*canvas_, {0, 0}, {0, 0}, engine::UiStretch::Both);
    auto& image = cover.addComponent<engine::Image>();
    // Queued after the cover, so drawn over it.
    rect(*canvas_, {200, 200}, {-0.5F, 0.5F}).addComponent<engine::Panel>().color = {0.18F, 0.80F, 0.44F, 1};
    // `shows` is where the world shows through a cover that lets it, the box or the sky.
    struct Case {
        const char* what;
        glm::vec4 color;
        const char* picture;
        engine::Image::FillMethod fill;
        float amount;
        glm::ivec2 shows;
    };
    // A position off the screen marks the rows in which no part of the world may show.
    const glm::ivec2 hides{-1, -1};
    // A rounded cover lets the world show at its cut corners, so that row probes the bottom left
    // pixel but one. The half gauge fills from the left up to column 135, which leaves column 200
    // open.
    const Case cases[] = {
        {"opaque", {0, 0, 1, 1}, "", engine::Image::FillMethod::None, 1.0F, hides},
        {"a full gauge", {0, 0, 1, 1}, "", engine::Image::FillMethod::Horizontal, 1.0F, hides},
        {"translucent", {0, 0, 1, 0.5F}, "", engine::Image::FillMethod::None, 1.0F, {135, 240}},
        {"rounded", {0, 0, 1, 1}, "rounded", engine::Image::FillMethod::None, 1.0F, {1, kSize.y - 1}},
        {"half a gauge", {0, 0, 1, 1}, "", engine::Image::FillMethod::Horizontal, 0.5F, {200, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.color = c.color;
        image.picture = c.picture;
        image.fillMethod = c.fill;
        image.setFillAmount(c.amount);
        const engine::CapturedFrame f = draw();
        // The small panel lies over the cover in every row, so it must be there whether or not the
        // world was drawn.
        EXPECT_TRUE(near(f.at(10, 10), {0.18F, 0.80F, 0.44F}, 2));
        if (c.shows == hides) {
            EXPECT_TRUE(near(f.at(135, 240), {0, 0, 1}, 2));
        } else {
            // Red from the box, or the light sky: never the cover's blue alone.
            const glm::ivec3 world = rgb(f.at(c.shows.x, c.shows.y));
            // The cover has no red at all, so red here must come from the world. Where the cover
            // is translucent, half of the box's red is enough to pass.
            EXPECT_GT(world.r, 60) << world.r << "," << world.g << "," << world.b;
        }
    }
}

// The world is left unshaded only where an opaque screen object will be drawn over it.
TEST_F(RendererTest, TheWorldShowsAroundOpaqueShapesAndThroughTranslucentOnes) {
    mesh("box", {0, 0, 4}, {1, 0, 0, 1});
    // 80 pixels a side, in the middle of the box.
    auto& panel = rect(*canvas_, {320, 320}, {0, 0}).addComponent<engine::Panel>();
    struct Case {
        const char* picture;
        float alpha;
        bool boxInCentre;
        bool boxInCorner;
    };
    // The panel is a square of 80 pixels from column 95 and row 200. Rounded and circular shapes
    // are open at the corner, and at alpha 0.5 the box shows through everywhere.
    const Case cases[] = {
        {"", 1.0F, false, false},
        {"rounded", 1.0F, false, true},
        {"circle", 1.0F, false, true},
        {"", 0.5F, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.alpha));
        panel.picture = c.picture;
        panel.color = {0, 1, 0, c.alpha};
        const engine::CapturedFrame f = draw();
        // Red from the box: neither the panel's green nor the sky's blue alone.
        const auto box = [&f](int x, int y) { return rgb(f.at(x, y)).r > 50 && rgb(f.at(x, y)).b < 80; };
        EXPECT_EQ(box(135, 240), c.boxInCentre);
        // One pixel inside the square's top left corner. The box behind reaches beyond the panel,
        // so any gap there shows red and not sky.
        EXPECT_EQ(box(96, 201), c.boxInCorner);
    }
}

// Where a world point shows in the frame, for the test camera at `camPos` looking at `target`.
glm::ivec2 pixelOf(glm::vec3 camPos, glm::vec3 target, glm::vec3 world) {
    // A scratch scene lets the probe turn by the same lookAt() as the real camera without adding
    // an object to the scene being drawn.
    engine::Scene scene;
    engine::Transform& cam = scene.createObject("Probe").transform();
    cam.setPosition(camPos);
    cam.lookAt(target);
    // The lens has to agree with the one the renderer draws with, or the tests would look at the
    // wrong pixel.
    const glm::vec4 clip = engine::cameraProjectionMatrix(60.0F, static_cast<float>(kSize.x) / static_cast<float>(kSize.y), 0.1F,
                                                          400.0F) *
                           engine::cameraViewMatrix(cam.position(), cam.rotation()) * glm::vec4(world, 1.0F);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to pixels and turns y over, because rows count downwards. The middle, (0, 0),
    // gives (135, 240), and a y of 0.5 gives row 120 in the upper half.
    return {static_cast<int>((ndc.x * 0.5F + 0.5F) * static_cast<float>(kSize.x)),
            static_cast<int>((0.5F - ndc.y * 0.5F) * static_cast<float>(kSize.y))};
}

TEST_F(RendererTest, ACasterDarkensTheGroundAwayFromTheLightAndOnlyThere) {
    const glm::vec3 camPos{0, 5, -5};
    const glm::vec3 target{0, 0, 2};
    aimCamera(camPos, target);
    mesh("plane", {0, 0, 2}, {1, 1, 1, 1}).transform().setLocalScale({20, 1, 20});
    mesh("box", {0, 1.5F, 2}, {1, 0, 0, 1});
    // Straight down the light from the box's centre to the ground.
    const glm::vec3 toLight = glm::normalize(renderer_->world().settings.lightDirection);
    // Going 1.5 / toLight.y along the unit vector changes the height by exactly 1.5 and so ends at
    // y = 0. For a direction of (0, 0.6, 0.8) that is 2.5 steps, from (0, 1.5, 2) to (0, 0, 0).
    // The light has to be above the horizon, as a y of 0 would divide by zero.
    const glm::vec3 shadowed = glm::vec3(0, 1.5F, 2) - toLight * (1.5F / toLight.y);
    const glm::ivec2 inShadow = pixelOf(camPos, target, shadowed);
    const glm::ivec2 inLight = pixelOf(camPos, target, {-2.0F, 0.0F, 1.0F});
    const engine::CapturedFrame f = draw();
    const glm::ivec3 dark = rgb(f.at(inShadow.x, inShadow.y));
    const glm::ivec3 bright = rgb(f.at(inLight.x, inLight.y));
    // Brightness is the sum of the three channels, and the shadow must lower it by more than 90.
    EXPECT_LT(dark.r + dark.g + dark.b + 90, bright.r + bright.g + bright.b);

    // With shadows off, the same pixel has to match the lit ground to within 12. That shows the
    // darkness came from the shadow and not from the box covering the pixel.
    renderer_->world().settings.shadows = false;
    const glm::ivec3 unshadowed = rgb(draw().at(inShadow.x, inShadow.y));
    EXPECT_NEAR(unshadowed.r + unshadowed.g + unshadowed.b, bright.r + bright.g + bright.b, 12);
}

TEST_F(RendererTest, ACasterOutOfTheCamerasSightStillShadowsTheGroundInIt) {
    const glm::vec3 camPos{0, 5, -5};
    const glm::vec3 target{0, 0, 2};
    aimCamera(camPos, target);
    mesh("plane", {0, 0, 2}, {1, 1, 1, 1}).transform().setLocalScale({20, 1, 20});
    // High up towards the light from the middle of the view: behind and above the camera.
    const glm::vec3 toLight = glm::normalize(renderer_->world().settings.lightDirection);
    // Puts the box at height 12 on the line from the middle of the view to the light, so its
    // shadow falls on that middle.
    const glm::vec3 caster = target + toLight * (12.0F / toLight.y);
    const glm::ivec2 middle = pixelOf(camPos, target, target);
    // Taken before the box exists, as the measure of the ground in full light.
    const glm::ivec3 lit = rgb(draw().at(middle.x, middle.y));
    // Widened to 3x3 so that the shadow covers the probed pixel with room to spare.
    mesh("box", caster, {1, 0, 0, 1}).transform().setLocalScale({3, 1, 3});
    const engine::CapturedFrame f = draw();
    const glm::ivec3 dark = rgb(f.at(middle.x, middle.y));
    EXPECT_LT(dark.r + dark.g + dark.b + 90, lit.r + lit.g + lit.b);
    // The box itself is nowhere on screen.
    for (int y = 0; y < kSize.y; y += 8) {
        for (int x = 0; x < kSize.x; x += 8) {
            const glm::ivec3 c = rgb(f.at(x, y));
            ASSERT_FALSE(c.r > 150 && c.g < 60 && c.b < 60) << x << "," << y;
        }
    }
}

TEST_F(RendererTest, SurfacesWithAlphaBlendOverWhatIsBehindThem) {
    mesh("box", {0, 0, 8}, {1, 0, 0, 1});
    // Stands in front of the opaque red box and must be mixed with it. If it simply covered the
    // box, no red would be left in the centre.
    mesh("box", {0, 0, 3}, {0, 0, 1, 0.5F});
    const glm::ivec3 mixed = rgb(draw().at(135, 240));
    EXPECT_GT(mixed.r, 40);
    EXPECT_GT(mixed.b, 60);
    EXPECT_LT(mixed.g, 40);
}

TEST_F(RendererTest, ARainbowSurfaceTakesTheHueOfItsPhaseAndARimOfTheNextThird) {
    engine::MeshRenderer& ball = mesh("sphere", {0, 0, 4}, {1, 1, 1, 1});
    ball.material->shader = engine::RainbowTint::kShader;
    struct Case {
        float phase;
        int strongest;  // channel of the body's centre
    };
    // The phase is a fraction of the colour circle: 0 is red, a third is green and two thirds is
    // blue, matching channels 0, 1 and 2.
    for (const Case c : {Case{0.0F, 0}, Case{1.0F / 3.0F, 1}, Case{2.0F / 3.0F, 2}}) {
        ball.material->setFloat(engine::RainbowTint::kPhaseProperty, c.phase);
        // Body and rim get the same phase here, so the step of a third between their hues comes
        // from the shader.
        ball.material->setFloat(engine::RainbowTint::kRimProperty, c.phase);
        const engine::CapturedFrame f = draw();
        const glm::ivec3 centre = rgb(f.at(135, 240));
        for (int other = 0; other < 3; ++other) {
            if (other == c.strongest) continue;
            EXPECT_GT(centre[c.strongest], centre[other] + 60) << c.phase;
        }
        // Near the silhouette the rim adds the next hue: red's rim is green, green's blue, blue's red.
        const int rimChannel = (c.strongest + 1) % 3;
        // Walks right from the ball's centre until the next pixel equals the background at column
        // 269, which leaves edge on the last column that differs. The limit keeps edge + 1 inside
        // the 270 columns.
        int edge = 135;
        while (edge < 269 && rgb(f.at(edge + 1, 240)) != rgb(f.at(269, 240))) ++edge;
        // Two pixels in from the silhouette, where the rim is strong but the outermost pixels are
        // avoided. For a red ball, green has to be over 40 higher here than in the centre.
        EXPECT_GT(rgb(f.at(edge - 2, 240))[rimChannel], centre[rimChannel] + 40) << c.phase;
    }
}

TEST_F(RendererTest, AnImageShowsOnlyItsFilledPart) {
    auto& image = rect(*canvas_, {0, 0}, {0, 0}, engine::UiStretch::Both).addComponent<engine::Image>();
    image.color = {1, 0, 1, 1};
    struct Case {
        engine::Image::FillMethod method;
        float amount;
        glm::ivec2 filled;
        glm::ivec2 empty;
    };
    // Horizontal fills from the left, vertical from the bottom and radial clockwise from the top.
    // A quarter circle thus covers the top right and not the bottom right, and three quarters
    // leave the top left open. Without a method the amount is ignored, so even 0 shows the whole
    // image, and the negative position says there is no empty part to probe.
    const Case cases[] = {
        {engine::Image::FillMethod::Horizontal, 0.5F, {60, 240}, {210, 240}},
        {engine::Image::FillMethod::Vertical, 0.5F, {135, 400}, {135, 80}},
        {engine::Image::FillMethod::Radial360, 0.25F, {200, 100}, {200, 380}},
        {engine::Image::FillMethod::Radial360, 0.75F, {60, 380}, {60, 100}},
        {engine::Image::FillMethod::None, 0.0F, {10, 10}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        image.fillMethod = c.method;
        image.setFillAmount(c.amount);
        const engine::CapturedFrame f = draw();
        EXPECT_TRUE(near(f.at(c.filled.x, c.filled.y), {1, 0, 1}, 2));
        if (c.empty.x >= 0) {
            EXPECT_FALSE(near(f.at(c.empty.x, c.empty.y), {1, 0, 1}, 60));
        }
    }
}

TEST_F(RendererTest, RoundedAndCirclePicturesLeaveTheirCornersEmpty) {
    auto& panel = rect(*canvas_, {800, 800}).addComponent<engine::Panel>();
    panel.color = {1, 1, 0, 1};
    for (const char* picture : {"", "rounded", "circle"}) {
        SCOPED_TRACE(picture);
        panel.picture = picture;
        const engine::CapturedFrame f = draw();
        // The square spans x 35..235 and y 140..340.
        EXPECT_TRUE(near(f.at(135, 240), {1, 1, 0}, 2));
        // The first probe lies one pixel inside the corner, where only the plain square reaches.
        EXPECT_EQ(near(f.at(36, 141), {1, 1, 0}, 2), std::string(picture).empty());
        // The second is 85 pixels from the centre both ways, a distance of about 120. That is
        // outside a circle of radius 100 but within the rounded square.
        EXPECT_EQ(near(f.at(50, 155), {1, 1, 0}, 2), std::string(picture) != "circle");
    }
}

// A downloaded picture is a PNG file the screen image names; a file that is no picture leaves the
// place empty.
TEST_F(RendererTest, AnImageNamingAPngFileShowsItsPixelsAndABadFileNothing) {
    const TempDir dir;
    const std::string good = (dir.path() / "icon.png").string();
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};  // red, then blue
    // The last argument is the length of a row in bytes: two pixels of four channels make 8. The
    // function returns 0 when it could not write the file.
    ASSERT_NE(stbi_write_png(good.c_str(), 2, 1, 4, pixels, 8), 0);
    const std::string bad = (dir.path() / "broken.png").string();
    std::ofstream(bad) << "not a picture";

    auto& image = rect(*canvas_, {0, 0}, {0, 0}, engine::UiStretch::Both).addComponent<engine::Image>();
    image.picture = good;
    engine::CapturedFrame f = draw();
    // The two pixels are stretched across 270 columns and meet at 135. The probes stay near the
    // outer edges, away from any blending between the colours.
    EXPECT_TRUE(near(f.at(20, 240), {1, 0, 0}, 2));
    EXPECT_TRUE(near(f.at(250, 240), {0, 0, 1}, 2));

    image.picture = bad;
    // Tinted green so that a plain rect drawn in place of the unreadable picture would be noticed.
    image.color = {0, 1, 0, 1};
    f = draw();
    EXPECT_FALSE(near(f.at(135, 240), {0, 1, 0}, 60));
}

TEST_F(RendererTest, ButtonsLookPressedAndGreyedAndTheirLabelsShrinkWithThem) {
    // Covers 200x100 pixels, columns 35 to 235 and rows 190 to 290.
    engine::GameObject& face = rect(*canvas_, {800, 400});
    face.addComponent<engine::Panel>().color = {0.18F, 0.80F, 0.44F, 1};
    auto& button = face.addComponent<engine::Button>();
    const engine::CapturedFrame idle = draw();
    EXPECT_TRUE(near(idle.at(135, 240), {0.18F, 0.80F, 0.44F}, 2));
    EXPECT_TRUE(near(idle.at(134, 191), {0.18F, 0.80F, 0.44F}, 2));  // just inside the top edge

    input_.press({135, 240});
    // A press reaches the button in this order: it is queued, sampled into the current state, and
    // then handed out by the canvas.
    input_.sample();
    canvasMapping_.dispatch(input_);
    ASSERT_TRUE(button.pressed());
    const engine::CapturedFrame pressed = draw();
    // The pressed face is darkened to 0.8 of its colour, so its green goes from 204 to about 163.
    EXPECT_TRUE(near(pressed.at(135, 240), glm::vec3(0.18F, 0.80F, 0.44F) * 0.8F, 2));
    // This pixel was on the face when idle. Now it shows what is behind, since the pressed button
    // is drawn smaller.
    EXPECT_FALSE(near(pressed.at(134, 191), glm::vec3(0.18F, 0.80F, 0.44F) * 0.8F, 20));

    // The finger is lifted before the button is disabled, so the last picture shows the greyed
    // look without a press mixed in.
    input_.release({135, 240});
    input_.sample();
    canvasMapping_.dispatch(input_);
    button.setInteractable(false);
    const glm::ivec3 grey = rgb(draw().at(135, 240));
    // In the idle colour green exceeds red by 158. A gap below 60 means that most of the colour is
    // gone.
    EXPECT_LT(std::abs(grey.g - grey.r), 60);
    EXPECT_LT(grey.g, 160);
}

TEST_F(RendererTest, TextIsDrawnInItsRectAndRenderedOnlyWhenItChanges) {
    engine::GameObject& box = rect(*canvas_, {1000, 400});
    auto& text = box.addComponent<engine::Text>();
    text.text = "TAP";
    text.fontSize = 240;
    text.color = {1, 0, 0, 1};
    // Counts pixels of nearly pure red in rows y0 up to but not including y1; the soft edges of
    // letters mixed with the sky mostly do not qualify.
    auto countRed = [](const engine::CapturedFrame& f, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < f.size.x; ++x) {
                const glm::ivec3 p = rgb(f.at(x, y));
                if (p.r > 200 && p.g < 80 && p.b < 80) ++n;
            }
        }
        return n;
    };
    const engine::CapturedFrame f = draw();
    // The text's rect covers rows 190 to 290. A margin of ten rows on each side is left out of
    // both counts.
    EXPECT_GT(countRed(f, 190, 290), 300);
    EXPECT_EQ(countRed(f, 0, 180) + countRed(f, 300, 480), 0);

    engine::TextCache& cache = renderer_->ui().text();
    // Counts are compared with this starting value, so renders that happened before do not matter.
    const std::uint64_t rendered = cache.renderCount();
    draw();
    EXPECT_EQ(cache.renderCount(), rendered);
    text.text = "TAP!";
    draw();
    // One changed string costs exactly one render, however many frames it is then drawn for.
    EXPECT_EQ(cache.renderCount(), rendered + 1);

    const auto* one = cache.get("A", 40, engine::Text::Horizontal::Center);
    ASSERT_NE(one, nullptr);
    const glm::ivec2 oneSize = one->size;
    const auto* two = cache.get("A\nB", 40, engine::Text::Horizontal::Center);
    ASSERT_NE(two, nullptr);
    // A second line must make the result clearly taller: more than one and a half times the height
    // of a single line.
    EXPECT_GT(two->size.y, oneSize.y * 3 / 2);
    // There is nothing to draw for an empty string, so callers must be ready for a null entry.
    EXPECT_EQ(cache.get("", 40, engine::Text::Horizontal::Center), nullptr);
}

TEST_F(RendererTest, StringsRenderedAheadAreThoseTheCacheRendersAndAreNotRenderedAgain) {
    using engine::TextCache;
    const std::vector<TextCache::Request> requests = {{"TAP", 40, engine::Text::Horizontal::Center},
                                                      {"A\nB", 30, engine::Text::Horizontal::Left, TextCache::Filter::Scaled},
                                                      {"", 40, engine::Text::Horizontal::Center}};
    // Works from a font file and a list of requests, with no cache involved. The results become
    // usable when a cache adopts them.
    std::vector<TextCache::Prepared> prepared = TextCache::prepare(engine::UiRenderer::fontFile(), requests);
    ASSERT_EQ(prepared.size(), 2U);  // nothing for the empty string

    std::string error;
    // A second, separate cache renders the same strings itself and serves as the reference for
    // size and pixels.
    const std::unique_ptr<TextCache> own = TextCache::open(engine::UiRenderer::fontFile(), error);
    ASSERT_NE(own, nullptr) << error;
    TextCache& cache = renderer_->ui().text();
    cache.adopt(std::move(prepared));
    // Read after adopt(), so the check below is about what get() renders from here on.
    const std::uint64_t rendered = cache.renderCount();
    const auto pixels = [](const TextCache::Entry& e) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(e.textureSize.x * e.textureSize.y));
        glBindTexture(GL_TEXTURE_2D, e.texture);
        // GL pads rows to a multiple of 4 bytes by default. A texture 33 wide would then write 36
        // bytes per row and run past the end of the buffer, which holds one byte per pixel.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // One channel is enough, as the comparison needs a single byte for each pixel.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, out.data());
        return out;
    };
    for (const TextCache::Request& r : {requests[0], requests[1]}) {
        const TextCache::Entry* ahead = cache.get(r.text, r.pixelSize, r.align, r.filter);
        const TextCache::Entry* now = own->get(r.text, r.pixelSize, r.align, r.filter);
        ASSERT_NE(ahead, nullptr) << r.text;
        ASSERT_NE(now, nullptr) << r.text;
        EXPECT_EQ(ahead->size, now->size) << r.text;
        EXPECT_EQ(pixels(*ahead), pixels(*now)) << r.text;
    }
    EXPECT_EQ(cache.renderCount(), rendered);
    // The reference cache had to render both strings, while the count of the other one did not
    // move.
    EXPECT_EQ(own->renderCount(), 2U);
}

TEST_F(RendererTest, TheStringsToDrawAreTheShownTextsAtTheirCanvasSizeAndTheLabels) {
    // Doubles the window, so that a request made at the fixture's scale instead of the canvas's
    // current one would fail. Against a 1080x1920 reference the scale is 0.5, and a font size of
    // 30 is asked for at 15.
    canvasMapping_.setWindowSize(kSize.x * 2, kSize.y * 2);
    const float scale = canvasMapping_.scale();
    auto& shown = rect(*canvas_, {100, 40}).addComponent<engine::Text>();
    shown.text = "PLAY";
    shown.fontSize = 30;
    shown.horizontal = engine::Text::Horizontal::Right;
    engine::GameObject& hidden = rect(*canvas_, {100, 40});
    hidden.addComponent<engine::Text>().text = "HIDDEN";
    // An inactive object and, further down, a text with alpha 0 draw nothing, so neither may
    // appear among the requests.
    hidden.setActive(false);
    auto& clear = rect(*canvas_, {100, 40}).addComponent<engine::Text>();
    clear.text = "CLEAR";
    clear.color.a = 0.0F;
    scene_.createObject("Score").addComponent<engine::TextLabel3D>().text = "88";

    // Compared as whole lists, so the order counts as well: the screen text first, then the world
    // label, which is asked for at one fixed size and with scaled filtering.
    const std::vector<engine::TextCache::Request> expected = {
        {"PLAY", static_cast<int>(std::lround(30.0F * scale)), engine::Text::Horizontal::Right},
        {"88", engine::UiRenderer::kLabelPixelSize, engine::Text::Horizontal::Center, engine::TextCache::Filter::Scaled}};
    EXPECT_EQ(engine::UiRenderer::textsToDraw(scene_), expected);
}

TEST_F(RendererTest, AWorldLabelShowsWhereItsObjectIs) {
    engine::GameObject& o = scene_.createObject("Score");
    // One unit right at depth 5 is about 83 pixels, so the label is centred near column 218 and
    // should lie wholly in the right half.
    o.transform().setPosition({1.0F, 0.0F, 5.0F});
    auto& label = o.addComponent<engine::TextLabel3D>();
    label.text = "88";
    label.color = {1, 0, 0, 1};
    label.size = 1.0F;
    const engine::CapturedFrame f = draw();
    int rightHalf = 0;
    int leftHalf = 0;
    for (int y = 180; y < 300; ++y) {
        for (int x = 0; x < kSize.x; ++x) {
            const glm::ivec3 p = rgb(f.at(x, y));
            // The conditional picks the counter itself, so a single increment serves both halves.
            // Column 135 counts as left.
            if (p.r > 200 && p.g < 80) ++(x > kSize.x / 2 ? rightHalf : leftHalf);
        }
    }
    EXPECT_GT(rightHalf, 200);
    EXPECT_EQ(leftHalf, 0);
}

TEST_F(RendererTest, AWorldLabelHidesBehindWhatStandsInFrontAndShowsInItsOutlineElsewhere) {
    engine::GameObject& o = scene_.createObject("Multiplier");
    o.transform().setPosition({0.0F, 0.0F, 12.0F});
    auto& label = o.addComponent<engine::TextLabel3D>();
    label.text = "x2";
    label.color = {1, 0, 0, 1};
    label.outline = {0, 0, 1, 1};
    label.size = 1.5F;
    // Goes over the whole frame and counts the pixels that the given test accepts, so letters and
    // outline share one loop.
    auto count = [](const engine::CapturedFrame& f, auto&& is) {
        int n = 0;
        for (int y = 0; y < f.size.y; ++y) {
            for (int x = 0; x < f.size.x; ++x) n += is(rgb(f.at(x, y))) ? 1 : 0;
        }
        return n;
    };
    auto red = [](glm::ivec3 p) { return p.r > 200 && p.g < 80 && p.b < 80; };
    // Outline blue must be nearly free of red and green, which keeps the light sky from being
    // counted.
    auto outline = [](glm::ivec3 p) { return p.b > 200 && p.r < 60 && p.g < 60; };
    const engine::CapturedFrame open = draw();
    EXPECT_GT(count(open, red), 100);
    EXPECT_GT(count(open, outline), 30);

    // A wall far wider than the label, halfway between it and the camera.
    mesh("box", {0.0F, 0.0F, 6.0F}, {0, 1, 0, 1}).transform().setLocalScale({8.0F, 8.0F, 0.5F});
    // The wall's faces are at 5.75 and 6.25, well in front of the label at 12, so neither the
    // letters nor their outline may show.
    const engine::CapturedFrame hidden = draw();
    EXPECT_EQ(count(hidden, red), 0);
    EXPECT_EQ(count(hidden, outline), 0);

    // Just behind the label's anchor, the wall is its background: the label is drawn over it.
    scene_.findObjectOfType<engine::MeshRenderer>()->transform().setPosition({0.0F, 0.0F, 12.5F});
    // The wall is half a unit thick, so its front is at 12.25, a quarter of a unit behind the
    // label.
    EXPECT_GT(count(draw(), red), 100);
}

TEST_F(RendererTest, AWorldLabelIsRenderedOnceHoweverNearItComes) {
    engine::GameObject& o = scene_.createObject("Multiplier");
    auto& label = o.addComponent<engine::TextLabel3D>();
    label.text = "x1.5";
    label.color = {1, 0, 0, 1};
    engine::TextCache& cache = renderer_->ui().text();
    // Counts the rows holding at least one red pixel, which serves as the label's height on
    // screen.
    auto redRows = [](const engine::CapturedFrame& f) {
        int rows = 0;
        for (int y = 0; y < f.size.y; ++y) {
            for (int x = 0; x < f.size.x; ++x) {
                const glm::ivec3 p = rgb(f.at(x, y));
                if (p.r > 200 && p.g < 80) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    o.transform().setPosition({0.0F, 0.0F, 40.0F});
    draw();
    // Read after the first draw, once the label has been rendered for its farthest position.
    const std::uint64_t rendered = cache.renderCount();
    int lastRows = 0;
    // Moves the label from 40 to 4 in steps of 1.5, which makes 25 positions; the next one would
    // be 2.5, past the limit.
    for (float z = 40.0F; z > 3.0F; z -= 1.5F) {
        o.transform().setPosition({0.0F, 0.0F, z});
        const int rows = redRows(draw());
        // Equal is allowed, because far away one step can change the height by less than a pixel.
        EXPECT_GE(rows, lastRows) << "at " << z;
        lastRows = rows;
    }
    // The label was drawn at 25 distances without being rendered again: one texture is scaled to
    // whatever size is needed.
    EXPECT_EQ(cache.renderCount(), rendered);
    EXPECT_GT(lastRows, 40);
}

TEST_F(RendererTest, PastTheByteBudgetTheTextDrawnLongestAgoGoesFirst) {
    engine::TextCache& cache = renderer_->ui().text();
    // Long strings of wide letters at size 200 fill the byte budget quickly. The number at the end
    // makes each of them a separate entry.
    auto text = [](std::size_t i) { return std::string(24, 'W') + std::to_string(i); };
    ASSERT_NE(cache.get(text(0), 200, engine::Text::Horizontal::Left), nullptr);
    // Each text gets a frame of its own, which gives the entries different ages; text from a
    // single frame would be kept together.
    cache.endFrame();
    // With one text cached, bytes() is the cost of one. The budget divided by it is how many fit,
    // and four more must push some out: if ten fit, the test makes 14.
    const std::size_t count = engine::TextCache::kByteBudget / cache.bytes() + 4;
    for (std::size_t i = 1; i < count; ++i) {
        ASSERT_NE(cache.get(text(i), 200, engine::Text::Horizontal::Left), nullptr);
        cache.endFrame();
    }
    EXPECT_LE(cache.bytes(), engine::TextCache::kByteBudget);
    EXPECT_LT(cache.size(), count);

    const std::uint64_t rendered = cache.renderCount();
    // The two newest texts must still be cached. They are asked for before the oldest, since
    // rendering that one again changes the cache.
    ASSERT_NE(cache.get(text(count - 1), 200, engine::Text::Horizontal::Left), nullptr);
    ASSERT_NE(cache.get(text(count - 2), 200, engine::Text::Horizontal::Left), nullptr);
    EXPECT_EQ(cache.renderCount(), rendered);
    // Text 0 was used in the first frame and never since, so it has to be gone and costs a render.
    ASSERT_NE(cache.get(text(0), 200, engine::Text::Horizontal::Left), nullptr);
    EXPECT_EQ(cache.renderCount(), rendered + 1);
}

TEST_F(RendererTest, TextDrawnInOneFrameIsKeptWhateverItsSize) {
    engine::TextCache& cache = renderer_->ui().text();
    const std::string wide(24, 'W');
    std::vector<std::string> texts;
    // Fills the cache past its budget without ending the frame, so all these texts belong to the
    // same one.
    while (cache.bytes() <= engine::TextCache::kByteBudget) {
        texts.push_back(wide + std::to_string(texts.size()));
        ASSERT_NE(cache.get(texts.back(), 200, engine::Text::Horizontal::Left), nullptr);
        // Ends the loop with a failure should the cache not grow, where it would otherwise run on
        // for ever.
        ASSERT_LT(texts.size(), 200U);
    }
    // Even at the end of the frame nothing may be dropped, though the cache is over its budget:
    // these texts were all used in the frame just finished.
    cache.endFrame();
    const std::uint64_t rendered = cache.renderCount();
    for (const std::string& t : texts) ASSERT_NE(cache.get(t, 200, engine::Text::Horizontal::Left), nullptr);
    EXPECT_EQ(cache.renderCount(), rendered);
}

TEST_F(RendererTest, CachedTextAndFontsLeaveOnceUnusedForAWhile) {
    engine::TextCache& cache = renderer_->ui().text();
    ASSERT_NE(cache.get("kept", 30, engine::Text::Horizontal::Left), nullptr);
    ASSERT_NE(cache.get("dropped", 31, engine::Text::Horizontal::Left), nullptr);
    // Runs kKeepFrames + 1 frames. Asking for "kept" in each one keeps it fresh, while "dropped"
    // was last used in the first and grows too old.
    for (std::uint64_t i = 0; i <= engine::TextCache::kKeepFrames; ++i) {
        ASSERT_NE(cache.get("kept", 30, engine::Text::Horizontal::Left), nullptr);
        cache.endFrame();
    }
    EXPECT_EQ(cache.size(), 1U);
    EXPECT_EQ(cache.fontCount(), 0U);  // a cached string needs no font to be drawn again
    const std::uint64_t rendered = cache.renderCount();
    // Rendering the string again needs the font, so the font is opened again as well, which the
    // last check confirms.
    ASSERT_NE(cache.get("dropped", 31, engine::Text::Horizontal::Left), nullptr);
    EXPECT_EQ(cache.renderCount(), rendered + 1);
    EXPECT_EQ(cache.fontCount(), 1U);
}

TEST_F(RendererTest, OneFontIsOpenWhateverTheSizesRenderedInAFrame) {
    engine::TextCache& cache = renderer_->ui().text();
    // Ten sizes in one frame share a single open font, so a change of size must not open another.
    for (int px = 20; px < 30; ++px) ASSERT_NE(cache.get("size", px, engine::Text::Horizontal::Left), nullptr);
    EXPECT_EQ(cache.fontCount(), 1U);
    const auto* again = cache.get("again", 20, engine::Text::Horizontal::Left);
    const auto* larger = cache.get("again", 40, engine::Text::Horizontal::Left);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(larger, nullptr);
    // With one font serving all sizes, this shows that the size really changes between requests:
    // doubling it must give a clearly taller result.
    EXPECT_GT(larger->size.y, again->size.y * 3 / 2);
}

TEST_F(RendererTest, ExactTextLiesInTexturesWithNoPowerOfTwoSideAndScaledTextFillsItsOwn) {
    // n & (n - 1) clears the lowest set bit, which leaves 0 exactly for powers of two: 64 & 63 is
    // 0, but 65 & 64 is 64. A side of 1 counts as a power of two as well.
    const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    engine::TextCache& cache = renderer_->ui().text();
    int padded = 0;
    for (const char* text : {"AD", "0", "W", "Level 1", "1\n2"}) {
        for (int px = 10; px <= 64; ++px) {
            const auto* e = cache.get(text, px, engine::Text::Horizontal::Center);
            ASSERT_NE(e, nullptr) << text << " at " << px;
            EXPECT_FALSE(powerOfTwo(e->textureSize.x) || powerOfTwo(e->textureSize.y)) << text << " at " << px;
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(e->textureSize, e->size))) << text << " at " << px;
            // At most one pixel may be added to a side, so a text 64 pixels wide lies in a texture
            // 65 wide.
            EXPECT_TRUE(glm::all(glm::lessThanEqual(e->textureSize, e->size + 1))) << text << " at " << px;
            if (e->textureSize != e->size) ++padded;
            const auto* scaled = cache.get(text, px, engine::Text::Horizontal::Center, engine::TextCache::Filter::Scaled);
            ASSERT_NE(scaled, nullptr);
            // Scaled text is stretched when drawn, and its texture must hold the text with no
            // spare row or column, even where a side is a power of two.
            EXPECT_EQ(scaled->textureSize, scaled->size);
        }
        cache.endFrame();
    }
    EXPECT_GT(padded, 0);  // the sizes above meet powers of two, so the padding is exercised
}

TEST_F(RendererTest, UnknownMeshesAndPicturesAreSkippedOrPlainAndNothingElseBreaks) {
    mesh("teapot", {0, 0, 4}, {1, 0, 0, 1});
    auto& panel = rect(*canvas_, {200, 200}, {-0.5F, 0.5F}).addComponent<engine::Panel>();
    panel.color = {0, 0, 1, 1};
    panel.picture = "sunset";
    const engine::CapturedFrame f = draw();
    // Nothing is drawn for the unknown mesh, so the centre must not show its red.
    EXPECT_LT(rgb(f.at(135, 240)).r, 200);
    // An unknown picture falls back to the plain rect. The pixel next to the corner is filled,
    // which a rounded shape would leave open.
    EXPECT_TRUE(near(f.at(1, 1), {0, 0, 1}, 2));
}

// Pixels of `f` that differ from `base` by more than a little, inside [x0, x1) x [y0, y1).
int changed(const engine::CapturedFrame& f, const engine::CapturedFrame& base, int x0, int y0, int x1, int y1) {
    int n = 0;
    // The bounds are cut to the frame, so callers may pass a box around a point near the edge.
    // Around column 218, for instance, 90 pixels to the right would end at 308.
    for (int y = std::max(y0, 0); y < std::min(y1, f.size.y); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, f.size.x); ++x) {
            const glm::ivec3 d = glm::abs(rgb(f.at(x, y)) - rgb(base.at(x, y)));
            // The three channel differences are added, so a change of 11 in each is enough to
            // count.
            if (d.x + d.y + d.z > 30) ++n;
        }
    }
    return n;
}

TEST_F(RendererTest, APlayingEffectDrawsAroundItsObjectAndAStoppedOrFinishedOneDrawsNothing) {
    // A dark wall behind, so glows that add light show as well as particles that cover.
    mesh("box", {0, 0, 14}, {0.1F, 0.1F, 0.15F, 1}).transform().setLocalScale({30, 30, 1});
    // The scene with its wall but no effect; the counts below are differences from this frame.
    const engine::CapturedFrame base = draw();
    const glm::vec3 at{1.2F, 0.0F, 6.0F};
    const glm::ivec2 px = pixelOf({0, 0, 0}, {0, 0, 1}, at);
    // The last name is not a known look, and it still has to draw particles. Confetti is left out
    // because it fills the view instead of staying around its object.
    for (const char* look : {"pop", "sparkle", "smash", "slap", "glow", "fireworks"}) {
        SCOPED_TRACE(look);
        engine::GameObject& o = scene_.createObject("Fx");
        o.transform().setPosition(at);
        auto& fx = o.addComponent<engine::ParticleEffect>();
        fx.settings.look = look;
        fx.settings.color = {1.0F, 0.5F, 0.1F, 1.0F};
        fx.Play();
        step(6);
        const engine::CapturedFrame playing = draw();
        const int near = changed(playing, base, px.x - 90, px.y - 110, px.x + 90, px.y + 90);
        EXPECT_GT(near, 40);
        // Nothing reaches the far side of the screen.
        EXPECT_EQ(changed(playing, base, 0, 0, 60, kSize.y), 0);
        EXPECT_GT(renderer_->world().particles().particleCount(), 0U);

        fx.Stop();
        // Stopping takes effect at the next draw, without a tick in between.
        EXPECT_EQ(changed(draw(), base, 0, 0, kSize.x, kSize.y), 0);
        EXPECT_EQ(renderer_->world().particles().particleCount(), 0U);

        fx.Play();
        step(60);
        // Asserted so that the empty frame below is known to come from an effect that ran out by
        // itself.
        ASSERT_FALSE(fx.isPlaying());
        EXPECT_EQ(changed(draw(), base, 0, 0, kSize.x, kSize.y), 0);
        // Removed before the next look starts, so that each pass has one effect in the scene.
        scene_.destroy(o);
        step(1);
    }
}

TEST_F(RendererTest, AnUnknownLookIsReportedOnceHoweverOftenItIsDrawn) {
    int warnings = 0;
    const int sink = engine::Log::addSink([&](engine::LogLevel, std::string_view line) {
        // Counts the lines that name this very look, so other warnings do not disturb the result.
        if (line.find("no particle look named 'sunburst'") != std::string_view::npos) ++warnings;
    });
    auto& fx = scene_.createObject("Fx").addComponent<engine::ParticleEffect>();
    fx.settings.look = "sunburst";
    // Looping keeps the effect playing through all three frames, so that each draw meets the
    // unknown name again.
    fx.settings.loop = true;
    fx.Play();
    for (int i = 0; i < 3; ++i) {
        step(1);
        draw();
    }
    // The sink refers to a local variable and must be gone before the test returns.
    engine::Log::removeSink(sink);
    EXPECT_EQ(warnings, 1);
}

TEST_F(RendererTest, ConfettiFallsAcrossTheWholeViewWhereverTheEffectIs) {
    engine::GameObject& o = scene_.createObject("Win");
    o.transform().setPosition({0, -50, -50});  // well out of sight
    auto& fx = o.addComponent<engine::ParticleEffect>();
    fx.settings.look = "confetti";
    fx.settings.count = 200;
    fx.settings.duration = 3.0F;
    // Taken before the effect plays, so every difference from it is confetti.
    const engine::CapturedFrame base = draw();
    fx.Play();
    step(90);
    const engine::CapturedFrame f = draw();
    const int half = kSize.y / 2;
    // Each upper quarter and the lower half must have pieces of their own, so confetti gathered in
    // one place would fail.
    EXPECT_GT(changed(f, base, 0, 0, kSize.x / 2, half), 40);
    EXPECT_GT(changed(f, base, kSize.x / 2, 0, kSize.x, half), 40);
    EXPECT_GT(changed(f, base, 0, half, kSize.x, kSize.y), 40);
}

TEST_F(RendererTest, AnActiveRailCameraTakesOverTheViewFromTheFollowCamera) {
    mesh("box", {10, 0, 0}, {1, 0, 0, 1});
    engine::GameObject& boss = scene_.createObject("Boss");
    boss.transform().setPosition({10, 0, 0});
    engine::GameObject& dolly = scene_.createObject("Dolly");
    auto& rail = dolly.addComponent<engine::RailCamera>();
    // At path position 0 the camera is at (10, 0, -8), eight units in front of the box and looking
    // straight at it.
    rail.settings.rail = {{10, 0, -8}, {16, 0, -8}};
    rail.setLookAt(&boss);
    rail.setPathPosition(0.0F);
    // The new camera gets a tick before the frame is drawn, as it would in the running game.
    step(1);
    EXPECT_GT(rgb(draw().at(135, 240)).r, 120);
    EXPECT_LT(rgb(draw().at(135, 240)).g, 40);

    dolly.setActive(false);
    // The view is back at the origin looking along +z, from where the box at (10, 0, 0) is far off
    // to the side.
    EXPECT_FALSE(near(draw().at(135, 240), {1, 0, 0}, 100));
}

}  // namespace
