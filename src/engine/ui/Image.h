#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace engine {

// A picture drawn in the UiRect on the same object, tinted by `color`, optionally only partly
// shown: Horizontal fills from the left, Vertical from the bottom, Radial360 clockwise from the top.
class Image final : public Component {
public:
    enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

    glm::vec4 color{1.0F};
    std::string picture;  // empty: a plain rect of `color`
    FillMethod fillMethod = FillMethod::None;
    // Fit the picture inside the rect at its own aspect instead of stretching it.
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; NaN counts as empty.
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0F;
};

}  // namespace engine
