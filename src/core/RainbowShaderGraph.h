#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/RainbowTint.h"

#include <string>

// Cycles the two colour parameters of the super-power body material. The step is per tick, not
// per second: the shader's cycle was tuned against the fixed tick.
class RainbowShaderGraph final : public engine::Component {
public:
    // Held as strings once: naming a material property per tick must not build a new string each time.
    static inline const std::string& kFirstProperty = engine::RainbowTint::kPhaseProperty;
    static inline const std::string& kSecondProperty = engine::RainbowTint::kRimProperty;

    engine::Handle<engine::MeshRenderer> renderer;
    float speed = 1.0F;

    void Awake() override;
    void Update() override;

    // One step of a parameter: past 1 it wraps to 0.
    static float nextValue(float value, float speed);
};
