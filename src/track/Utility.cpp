/*
 * Rewrites Euler targets so that each angle turns by at most half a turn.
 */
#include "track/Utility.h"

#include <cmath>

glm::vec3 Utility::ShortestEulerTarget(glm::vec3 current, glm::vec3 target) {
    glm::vec3 out{0.0F};
    for (int i = 0; i < 3; ++i) {
        const float delta = target[i] - current[i];
        // From 285 to 75, delta is -210, which becomes 150 and gives 435.
        out[i] = current[i] + (delta - 360.0F * std::round(delta / 360.0F));
    }
    return out;
}
