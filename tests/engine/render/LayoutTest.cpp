/*
 * Checks the arithmetic behind screen layout and frame statistics with plain numbers, without a
 * window or a GL context. Text blocks, corner radii, label sizes and depths, and pointer scaling
 * are static or free functions, so a case is just input and expected output. FrameStats is the one
 * object with state: frames fill a time window, and its figures change when that window is
 * complete.
 */
#include "engine/render/CameraMath.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GameWindow.h"
#include "engine/render/TextPlacement.h"
#include "engine/render/UiRenderer.h"

#include <gtest/gtest.h>

namespace {

using H = engine::Text::Horizontal;
using V = engine::Text::Vertical;

TEST(TextPlacement, PlacesTheBlockByAlignmentAndOverflowsAwayFromTheAnchoredEdge) {
    // The rectangle is 200 wide and 100 tall. A centred 50x20 block starts at 100 + (200 - 50) / 2
    // = 175 and 50 + (100 - 20) / 2 = 90. A 400 wide one, centred, starts at 100 - 100 = 0 and
    // sticks out equally on both sides.
    const engine::ScreenRect rect{{100, 50}, {300, 150}};
    struct Case {
        glm::vec2 block;
        H h;
        V v;
        glm::vec2 topLeft;
    };
    const Case cases[] = {
        {{50, 20}, H::Left, V::Top, {100, 50}},
        {{50, 20}, H::Center, V::Middle, {175, 90}},
        {{50, 20}, H::Right, V::Bottom, {250, 130}},
        {{51, 21}, H::Center, V::Middle, {175, 90}},  // half pixels round to whole ones
        {{400, 20}, H::Center, V::Top, {0, 50}},
        {{400, 20}, H::Left, V::Top, {100, 50}},
        {{400, 200}, H::Right, V::Bottom, {-100, -50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::placeTextBlock(rect, c.block, c.h, c.v), c.topLeft) << c.block.x << "x" << c.block.y;
    }
    EXPECT_EQ(engine::alignLine(100, 40, H::Left), 0);
    EXPECT_EQ(engine::alignLine(100, 40, H::Center), 30);
    // An odd remainder rounds down here: (100 - 41) / 2 = 29.5 gives 29, while a block's half
    // pixel above rounds up.
    EXPECT_EQ(engine::alignLine(100, 41, H::Center), 29);
    EXPECT_EQ(engine::alignLine(100, 40, H::Right), 60);
}

TEST(UiRenderer, RoundedCornersScaleWithTheCanvasButNeverPassAQuarterOfTheShortSide) {
    EXPECT_FLOAT_EQ(engine::UiRenderer::cornerRadius({760, 200}, 1.0F), 44.0F);
    EXPECT_FLOAT_EQ(engine::UiRenderer::cornerRadius({380, 100}, 0.5F), 22.0F);
    // A quarter of the short side, 40 / 4 = 10, wins over the 44 that this scale would give.
    EXPECT_FLOAT_EQ(engine::UiRenderer::cornerRadius({60, 40}, 1.0F), 10.0F);
    EXPECT_FLOAT_EQ(engine::UiRenderer::cornerRadius({0, 40}, 1.0F), 0.0F);
}

TEST(UiRenderer, WorldLabelsShrinkWithDistanceAndVanishBehindTheCamera) {
    struct Case {
        float worldHeight, depth, expected;
    };
    // Size goes with height over depth, so doubling both leaves 71.67. At depth 1000 the rule
    // would give about 0.7 pixels, which counts as nothing, and very close to the camera the size
    // stops at 512.
    const Case cases[] = {{1.0F, 10.0F, 71.67F}, {1.0F, 20.0F, 35.83F}, {2.0F, 20.0F, 71.67F}, {1.0F, 1000.0F, 0.0F},
                          {1.0F, 0.0F, 0.0F},    {1.0F, -5.0F, 0.0F},   {1.0F, 0.01F, 512.0F}};
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::UiRenderer::labelPixelSize(c.worldHeight, c.depth, 60.0F, 960), c.expected, 0.01F)
            << c.worldHeight << " at " << c.depth;
    }
}

TEST(UiRenderer, AWorldLabelIsDrawnALittleNearerThanItsAnchorNeverBehindTheCamera) {
    const glm::mat4 viewProjection = engine::cameraProjectionMatrix(60.0F, 0.5625F, 0.1F, 400.0F) *
                                     engine::cameraViewMatrix(glm::vec3(0.0F), glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    auto depthAt = [&](float z) {
        const glm::vec4 clip = viewProjection * glm::vec4(0.0F, 0.0F, z, 1.0F);
        return clip.z / clip.w;
    };
    struct Case {
        // seenAtZ is the distance whose depth the label should get. At z 4 a pull of 3 is cut to
        // half the distance, 2, so the label is seen at 2 and not at 1.
        float z, pull, seenAtZ;
    };
    // Pulled by `pull`, at most halfway to the camera; a label behind the camera goes to the far plane.
    const Case cases[] = {{20.0F, 0.0F, 20.0F}, {20.0F, 3.0F, 17.0F}, {4.0F, 3.0F, 2.0F}, {100.0F, 1.5F, 98.5F}};
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::UiRenderer::labelDepth(viewProjection, glm::vec3(0.0F), {0.0F, 0.0F, c.z}, c.pull),
                    depthAt(c.seenAtZ), 1e-5F)
            << c.z << " pulled " << c.pull;
    }
    EXPECT_EQ(engine::UiRenderer::labelDepth(viewProjection, glm::vec3(0.0F), {0.0F, 0.0F, -5.0F}, 1.0F), 1.0F);
    // The outline grows with the label, but never thins below what a small label needs to read.
    EXPECT_FLOAT_EQ(engine::UiRenderer::labelOutlineWidth(100.0F), 6.0F);
    // In proportion to the line above, 10 pixels would get 0.6, so the lower bound of 1.5 applies.
    EXPECT_FLOAT_EQ(engine::UiRenderer::labelOutlineWidth(10.0F), 1.5F);
}

TEST(GameWindow, PointerCoordinatesScaleFromWindowToDrawablePixels) {
    EXPECT_EQ(engine::GameWindow::toDrawable({270, 480}, {540, 960}, {540, 960}), glm::vec2(270, 480));
    EXPECT_EQ(engine::GameWindow::toDrawable({270, 480}, {540, 960}, {1080, 1920}), glm::vec2(540, 960));
    // A window size of zero is treated as one, so nothing is divided by zero: 10 * 20 / 1 = 200
    // and 10 * 30 / 1 = 300.
    EXPECT_EQ(engine::GameWindow::toDrawable({10, 10}, {0, 0}, {20, 30}), glm::vec2(200, 300));
}

TEST(FrameStats, ReportsTheLastWholeWindowAndHoldsItUntilTheNext) {
    engine::FrameStats stats(1.0);
    constexpr double kFrame = 1.0 / 64.0;  // exact in binary, so 64 of them make exactly a second
    for (int i = 0; i < 32; ++i) {
        // Ticks of 1 and 3 milliseconds average 2000 microseconds with a maximum of 3000.
        stats.addTick(0.001);
        stats.addTick(0.003);
        stats.addFrame(kFrame);
    }
    EXPECT_EQ(stats.framesPerSecond(), 0.0);  // half a second: no whole window yet
    for (int i = 0; i < 32; ++i) stats.addFrame(kFrame);
    EXPECT_NEAR(stats.framesPerSecond(), 64.0, 1e-9);
    EXPECT_NEAR(stats.meanTickMicros(), 2000.0, 1e-6);
    EXPECT_NEAR(stats.maxTickMicros(), 3000.0, 1e-6);
    // Half a second does not complete the second window, so the old figures stay. The next half
    // does: two frames in one second, and no ticks, which gives a mean of zero.
    stats.addFrame(0.5);
    EXPECT_NEAR(stats.framesPerSecond(), 64.0, 1e-9);
    stats.addFrame(0.5);
    EXPECT_NEAR(stats.framesPerSecond(), 2.0, 1e-6);
    EXPECT_EQ(stats.meanTickMicros(), 0.0);
}

}  // namespace
