/*
 * Splits progress into equal hops, each following 4x(1 - x): progress 0.25 with two hops gives x =
 * 0.5 and height 1.
 */
#include "engine/tween/JumpArc.h"

#include <cmath>

namespace engine {

float jumpArc(float progress, int count) {
    const int hops = count < 1 ? 1 : count;
    if (!(progress > 0.0F) || progress >= 1.0F) return 0.0F;
    const float f = progress * static_cast<float>(hops);
    const float local = f - std::floor(f);
    return 4.0F * local * (1.0F - local);
}

}  // namespace engine
