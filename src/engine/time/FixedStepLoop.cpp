/*
 * Turns uneven elapsed time into whole ticks, carrying the remainder to the next call.
 */
#include "engine/time/FixedStepLoop.h"

namespace engine {

int FixedStepLoop::advance(double elapsedSeconds, const std::function<void()>& runTick) {
    if (elapsedSeconds > 0.0) accumulator_ += elapsedSeconds;
    int ran = 0;
    while (accumulator_ >= tick_ && ran < maxTicks_) {
        accumulator_ -= tick_;
        runTick();
        ++ran;
    }
    // A full tick still owed at the cap drops the whole backlog, fraction included.
    if (ran == maxTicks_ && accumulator_ >= tick_) accumulator_ = 0.0;
    return ran;
}

}  // namespace engine
