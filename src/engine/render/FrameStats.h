#pragma once

#include <cstdint>

namespace engine {

// Rolling figures for the debug overlay: frames drawn and tick cost over the last whole window
// of wall time (one second by default). Values hold still between windows so they can be read.
class FrameStats {
public:
    explicit FrameStats(double windowSeconds = 1.0) : window_(windowSeconds) {}

    void addTick(double costSeconds);
    // Call once per drawn frame with the wall time since the previous one.
    void addFrame(double elapsedSeconds);

    double framesPerSecond() const { return fps_; }
    double meanTickMicros() const { return tickMicros_; }
    double maxTickMicros() const { return maxTickMicros_; }

private:
    double window_;
    double elapsed_ = 0.0;
    std::uint64_t frames_ = 0;
    std::uint64_t ticks_ = 0;
    double tickSum_ = 0.0;
    double tickMax_ = 0.0;
    double fps_ = 0.0;
    double tickMicros_ = 0.0;
    double maxTickMicros_ = 0.0;
};

}  // namespace engine
