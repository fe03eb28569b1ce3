/*
 * Checks that a reset recolours the obstacles' shared material with a palette entry chosen at
 * random. The first two tests use a bare runtime with palettes of their own; the last boots the
 * whole game and reloads levels.
 */
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/time/Random.h"
#include "support/GameFixture.h"
#include "track/ThemesController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 42;

TEST(ThemesController, EachLevelTakesTheColourAUniformDrawPicks) {
    const std::vector<std::vector<glm::vec4>> palettes = {
        {{0.2F, 0.9F, 0.3F, 1.0F}},
        {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}},
    };
    for (const auto& palette : palettes) {
        engine::Runtime rt;
        rt.random().seed(kSeed);
        // A twin of the runtime's generator: with equal seeds and one draw per level on both
        // sides, it predicts each pick. An extra draw from the runtime's generator would put the
        // two out of step.
        engine::Random same(kSeed);
        auto& themes = rt.scene().createObject("Themes").addComponent<ThemesController>();
        themes.colorObstacles = palette;
        for (int level = 0; level < 8; ++level) {
            themes.Reset();
            const glm::vec4 expected = palette[same.range(0, static_cast<int>(palette.size()))];
            EXPECT_EQ(themes.baseMaterialObstacle->color, expected) << palette.size() << " colours, level " << level;
        }
    }
}

TEST(ThemesController, EveryObstacleSharingTheMaterialChangesAtOnce) {
    engine::Runtime rt;
    auto& themes = rt.scene().createObject("Themes").addComponent<ThemesController>();
    std::vector<engine::MeshRenderer*> bodies;
    for (int i = 0; i < 3; ++i) {
        bodies.push_back(&rt.scene().createObject("Saw").addComponent<engine::MeshRenderer>());
        // The renderers are given the material before the reset, so a reset that replaced the
        // material instead of changing its colour would leave them behind.
        bodies.back()->material = themes.baseMaterialObstacle;
    }
    // With a single colour the result does not depend on the draw.
    themes.colorObstacles = {{0.1F, 0.6F, 1.0F, 1.0F}};
    themes.Reset();
    for (auto* body : bodies) EXPECT_EQ(body->material->color, glm::vec4(0.1F, 0.6F, 1.0F, 1.0F));
}

class ThemesInGame : public GameFixture {};

// The first level is built on the first frame, before any reset; later ones after one.
TEST_F(ThemesInGame, EveryBuiltLevelHasAColourOfThePalette) {
    boot();
    auto* themes = rt.scene().findObjectOfType<ThemesController>();
    ASSERT_NE(themes, nullptr);
    const auto& palette = themes->colorObstacles;
    // Reads the material anew on each call, so the same check serves after each reload.
    const auto inPalette = [&] {
        return std::find(palette.begin(), palette.end(), themes->baseMaterialObstacle->color) != palette.end();
    };
    EXPECT_TRUE(inPalette());
    for (int level = 0; level < 5; ++level) {
        UIController::Instance()->ReloadMap();
        tick();
        EXPECT_TRUE(inPalette());
    }
}

}  // namespace
