#pragma once

#include "engine/scene/Material.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

// The "rainbow" surface: its colour walks the hue wheel as the phase property runs from 0 to 1,
// and its silhouette is lit by a rim in the hue a third of the wheel further on, read from the
// second property. Phases are in turns, so 0 and 1 are the same red and a wrap shows no jump.
// Pure, so the renderer and the tests agree on what a material looks like.
struct RainbowTint {
    static inline const std::string kShader{"rainbow"};
    // The names the body material's shader was authored with; the effect that animates them uses these.
    static inline const std::string kPhaseProperty{"Vector1_533DCBBB"};
    static inline const std::string kRimProperty{"Vector1_ECB5C36E"};
    static constexpr float kSaturation = 0.85F;
    static constexpr float kRimStrength = 0.9F;

    // A bright colour of the given hue; phases outside 0..1 wrap.
    static glm::vec3 hue(float phase);
    // The material's colour tinted by the hue of its phase, alpha unchanged.
    static glm::vec4 body(const Material& material);
    static glm::vec3 rim(const Material& material);
};

}  // namespace engine
