/*
 * Sums tick costs and frame times until the window is full, then publishes the figures together
 * and starts the sums again.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>

namespace engine {

void FrameStats::addTick(double costSeconds) {
    ++ticks_;
    tickSum_ += costSeconds;
    tickMax_ = std::max(tickMax_, costSeconds);
}

void FrameStats::addFrame(double elapsedSeconds) {
    ++frames_;
    elapsed_ += std::max(elapsedSeconds, 0.0);
    if (elapsed_ < window_) return;
    // Divides by the time really elapsed, not by window_: 61 frames in 1.02 s give about 59.8.
    fps_ = static_cast<double>(frames_) / elapsed_;
    tickMicros_ = ticks_ > 0 ? tickSum_ / static_cast<double>(ticks_) * 1e6 : 0.0;
    maxTickMicros_ = tickMax_ * 1e6;
    elapsed_ = 0.0;
    frames_ = 0;
    ticks_ = 0;
    tickSum_ = 0.0;
    tickMax_ = 0.0;
}

}  // namespace engine
