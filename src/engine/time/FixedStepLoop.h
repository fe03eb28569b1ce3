#pragma once

#include <functional>

namespace engine {

// Turns uneven real time into whole 60 Hz ticks. A long stall runs at most `maxTicksPerCall`
// ticks and drops the rest, so the game slows down instead of spiralling after a hitch.
class FixedStepLoop {
public:
    explicit FixedStepLoop(double tickSeconds = 1.0 / 60.0, int maxTicksPerCall = 8)
        : tick_(tickSeconds), maxTicks_(maxTicksPerCall) {}

    // Adds elapsed real seconds and runs as many ticks as fit; returns how many ran.
    int advance(double elapsedSeconds, const std::function<void()>& runTick);

private:
    double tick_;
    int maxTicks_;
    double accumulator_ = 0.0;
};

}  // namespace engine
