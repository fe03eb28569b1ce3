#pragma once

#include <glm/glm.hpp>

// The fixed numbers of the obstacles' motion cycles: lengths in world units, times in seconds.
class Utility {
public:
    Utility() = delete;

    static constexpr float OBS1_LONG_BOX_MOVEMENT_RANGE = 5.0F;
    static constexpr float OBS1_LONG_BOX_STALL_TIME = 0.5F;
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE = 12.0F;
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_MOVING_TIME = 2.0F;
    static constexpr float OBS1_MOVING_PANEL_HORIZONTAL_STALL_TIME = 0.3F;
    static constexpr float OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE = 10.0F;
    static constexpr float OBS1_MOVING_PANEL_VERTICAL_STALL_TIME = 0.3F;
    static constexpr float OBS2_MOBILE_SPHERE_JUMPING_HEIGHT = 12.0F;
    static constexpr float OBS2_MOBILE_SPHERE_JUMPING_TIME = 0.7F;
    static constexpr float OBS2_MOBILE_SPHERE_SHRINKING_X_SCALE = 1.15F;
    static constexpr float OBS2_MOBILE_SPHERE_SHRINKING_Y_SCALE = 0.65F;
    static constexpr float OBS3_IMMOBILE_SPHERE_SCALING_TIME = 1.5F;
    static constexpr float OBS4_SPRINGS_BOUNCING_TIME = 0.6F;
    static constexpr float OBS4_SPRINGS_SHRINKING_TIME = 1.25F;
    static constexpr float OBS4_SPRINGS_STALL_TIME = 0.1F;
    static constexpr float OBS5_SAW_MOVING_TIME = 2.5F;
    static constexpr float OBS5_SAW_STALL_TIME = 0.3F;
    static constexpr float OBS8_SLAMMING_TIME = 1.5F;
    static constexpr float OBS8_STALL_TIME = 0.5F;
    static constexpr float OBS11_STABBING_TIME = 0.5F;
    static constexpr float OBS11_SHRINKING_TIME = 1.0F;
    static constexpr float OBS11_STALL_TIME = 1.0F;
    static constexpr float OBS13_SPIKEPIT_MOVEMENT_RANGE = 7.5F;
    static constexpr float OBS13_SPIKEPIT_STALL_TIME = 0.5F;
    static constexpr float OBS15_SPIKEBARRIER_MOVING_TIME = 2.0F;
    static constexpr float OBS15_SPIKEBARRIER_STALL_TIME = 0.5F;
    static constexpr float OBS19_DUAL_ROTATING_PENDULUMS_MOVING_TIME = 1.2F;

    // `target` rewritten angle by angle to lie within half a turn of `current`. The tweens turn
    // Euler angles component by component from their read-back values in [0, 360), so a rotation
    // to an absolute attitude must be aimed this way to take the short way round instead of
    // unwinding through the far side (an axe at 285° sent to 75° would otherwise swing overhead).
    static glm::vec3 ShortestEulerTarget(glm::vec3 current, glm::vec3 target);
};
