/*
 * Checks the hue wheel at its six corners, past its ends and between two corners, and then how a
 * material's body and rim colours are derived from it.
 */
#include "engine/scene/RainbowTint.h"

#include <gtest/gtest.h>

namespace {

using engine::RainbowTint;

TEST(RainbowTint, HuesWalkTheWheelAndWrapWithoutAJump) {
    const float low = 1.0F - RainbowTint::kSaturation;
    struct Case {
        float phase;
        glm::vec3 colour;
    };
    // The last case lies halfway from red to yellow, so green is halfway from low to 1. A phase of
    // -1/3 wraps round to 2/3.
    const Case cases[] = {
        {0.0F, {1, low, low}}, {1.0F / 6.0F, {1, 1, low}},    {1.0F / 3.0F, {low, 1, low}},
        {0.5F, {low, 1, 1}},   {2.0F / 3.0F, {low, low, 1}},  {5.0F / 6.0F, {1, low, 1}},
        {1.0F, {1, low, low}}, {-1.0F / 3.0F, {low, low, 1}}, {1.0F / 12.0F, {1, 0.5F + low / 2, low}},
    };
    for (const Case& c : cases) {
        const glm::vec3 h = RainbowTint::hue(c.phase);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(h[i], c.colour[i], 1e-5F) << "phase " << c.phase << " channel " << i;
    }
}

TEST(RainbowTint, TheBodyTintsItsColourAndTheRimRunsAThirdAhead) {
    engine::Material m;
    m.color = {0.5F, 1.0F, 1.0F, 0.8F};
    m.setFloat(RainbowTint::kPhaseProperty, 1.0F / 3.0F);
    // The body uses its phase of 1/3 as it is and the rim adds a third to 0, so both show the same
    // green.
    m.setFloat(RainbowTint::kRimProperty, 0.0F);
    const glm::vec4 body = RainbowTint::body(m);
    const glm::vec3 green = RainbowTint::hue(1.0F / 3.0F);
    EXPECT_FLOAT_EQ(body.r, 0.5F * green.r);
    EXPECT_FLOAT_EQ(body.g, green.g);
    EXPECT_FLOAT_EQ(body.a, 0.8F);
    const glm::vec3 rim = RainbowTint::rim(m);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rim[i], green[i]);
}

}  // namespace
