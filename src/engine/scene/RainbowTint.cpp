/*
 * Turns phases stored on a material into bright colours for its surface and its rim.
 */
#include "engine/scene/RainbowTint.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::vec3 RainbowTint::hue(float phase) {
    const float h = (phase - std::floor(phase)) * 6.0F;
    // Each channel is a trapezoid over the six sextants of the wheel.
    auto channel = [h](float offset) {
        const float k = std::fmod(offset + h, 6.0F);
        // At phase 0 red has k = 5, clamped to 0, giving 1; green (k = 3) and blue (k = 1) clamp
        // to 1, giving 0.15.
        return 1.0F - kSaturation * std::clamp(std::min(k, 4.0F - k), 0.0F, 1.0F);
    };
    return {channel(5.0F), channel(3.0F), channel(1.0F)};
}

glm::vec4 RainbowTint::body(const Material& material) {
    return {glm::vec3(material.color) * hue(material.getFloat(kPhaseProperty)), material.color.a};
}

glm::vec3 RainbowTint::rim(const Material& material) { return hue(material.getFloat(kRimProperty) + 1.0F / 3.0F); }

}  // namespace engine
