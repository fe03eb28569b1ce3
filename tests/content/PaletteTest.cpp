#include "content/Palette.h"
#include "track/ThemesController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// CIE L*a*b* of an sRGB colour (D65), where a distance of about 2 is the least a player notices
// and colours under 20 or so read as one family.
glm::vec3 lab(glm::vec4 c) {
    auto linear = [](float u) { return u <= 0.04045F ? u / 12.92F : std::pow((u + 0.055F) / 1.055F, 2.4F); };
    const glm::vec3 l(linear(c.r), linear(c.g), linear(c.b));
    const float x = (0.4124F * l.r + 0.3576F * l.g + 0.1805F * l.b) / 0.95047F;
    const float y = 0.2126F * l.r + 0.7152F * l.g + 0.0722F * l.b;
    const float z = (0.0193F * l.r + 0.1192F * l.g + 0.9505F * l.b) / 1.08883F;
    auto f = [](float t) { return t > 0.008856F ? std::cbrt(t) : 7.787F * t + 16.0F / 116.0F; };
    return {116.0F * f(y) - 16.0F, 500.0F * (f(x) - f(y)), 200.0F * (f(y) - f(z))};
}

std::string describe(glm::vec4 c) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", c.r, c.g, c.b); }

TEST(Palette, NoThemeGivesObstaclesAColourNearAFoodColour) {
    // Twice "one family": an obstacle must never be taken for something to eat at a glance.
    constexpr float kApart = 40.0F;
    const ThemesController themes;
    ASSERT_FALSE(themes.colorObstacles.empty());
    for (glm::vec4 obstacle : themes.colorObstacles) {
        for (glm::vec4 food : palette::kFood) {
            EXPECT_GE(glm::distance(lab(obstacle), lab(food)), kApart)
                << "obstacle " << describe(obstacle) << " against food " << describe(food);
        }
    }
}

TEST(Palette, TheLabDistanceSeparatesWhatPlayersConfuseFromWhatTheyDoNot) {
    EXPECT_LT(glm::distance(lab({0.93F, 0.16F, 0.38F, 1}), lab({0.98F, 0.35F, 0.45F, 1})), 20.0F);  // two pinks
    EXPECT_LT(glm::distance(lab({1.0F, 0.35F, 0.10F, 1}), lab({1.0F, 0.45F, 0.25F, 1})), 20.0F);    // two oranges
    EXPECT_GT(glm::distance(lab({0.10F, 0.62F, 0.98F, 1}), lab({1.0F, 0.45F, 0.25F, 1})), 90.0F);   // azure, orange
}

}  // namespace
