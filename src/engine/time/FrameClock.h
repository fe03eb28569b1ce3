#pragma once

#include <cstdint>

namespace engine {

// Game time as the tick loop advances it. The logic runs at a fixed 60 Hz; tests may step any
// frame time through the same loop.
class FrameClock {
public:
    static constexpr float kTickSeconds = 1.0F / 60.0F;

    void advance(float deltaSeconds);

    // Seconds of the tick being run, already scaled; 0 while paused.
    float deltaTime() const { return delta_; }
    // Game seconds since start, the sum of every scaled tick.
    double time() const { return time_; }
    std::uint64_t frameCount() const { return frames_; }

    // 0 freezes game time (a full-screen ad, the window losing focus); ticks still run.
    void setTimeScale(float scale) { scale_ = scale < 0.0F ? 0.0F : scale; }
    float timeScale() const { return scale_; }

private:
    float delta_ = 0.0F;
    double time_ = 0.0;
    std::uint64_t frames_ = 0;
    float scale_ = 1.0F;
};

}  // namespace engine
