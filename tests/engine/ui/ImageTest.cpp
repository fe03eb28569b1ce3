/*
 * Sets an Image's fill amount to values below, inside and above the range 0 to 1, reads each one
 * back, and checks that a new Image starts full.
 */
#include "engine/ui/Image.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace engine {
namespace {

TEST(Image, FillAmountIsClampedToZeroOne) {
    struct Case {
        float in;
        float out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // NaN has to read back as 0: a stored NaN would fail the comparison below, since NaN equals
    // nothing.
    const std::vector<Case> cases = {
        {-0.5F, 0.0F}, {0.0F, 0.0F}, {0.25F, 0.25F}, {1.0F, 1.0F},
        {1.5F, 1.0F},  {inf, 1.0F},  {-inf, 0.0F},   {std::numeric_limits<float>::quiet_NaN(), 0.0F},
    };
    Scene scene;
    Image& image = scene.createObject("Bar").addComponent<Image>();
    EXPECT_EQ(image.fillAmount(), 1.0F);
    for (const Case& c : cases) {
        image.setFillAmount(c.in);
        EXPECT_EQ(image.fillAmount(), c.out) << c.in;
    }
}

}  // namespace
}  // namespace engine
