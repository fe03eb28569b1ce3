/*
 * Scales each tick's seconds before adding them to game time and counting it.
 */
#include "engine/time/FrameClock.h"

namespace engine {

void FrameClock::advance(float deltaSeconds) {
    delta_ = deltaSeconds * scale_;
    time_ += delta_;
    ++frames_;
}

}  // namespace engine
