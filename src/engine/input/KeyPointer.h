#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class Input;

// Keys and a game controller standing in for the finger, through the same Input the window feeds,
// so the game's rules see one pointer whatever the player holds. Holding a run control is a finger
// held on the screen; steering drags that finger sideways at a steady speed, so the runner moves as
// far as a drag of the same length would move it; the main button's press is a tap on it. Each
// source (the keyboard, the controller) holds and steers on its own; the pointer is held while
// either holds, and their steering adds up. Main thread only.
class KeyPointer {
public:
    enum class Source : std::uint8_t { Keyboard, Controller };

    // Full steering drags this many reference pixels (of the 1080-wide canvas) a second: a key held
    // for a second and a half crosses the whole screen, as a quick swipe would.
    static constexpr float kSteerReferencePerSecond = 720.0F;

    void setRunHeld(Source source, bool held);
    // -1 (left) to 1 (right); values outside are clamped.
    void setSteer(Source source, float axis);
    // A press and release at `px` go into `input` now: they read as a tap over the next two ticks.
    void tap(Input& input, glm::vec2 px);
    // The pointer was taken away (a pause, the window losing focus): the Input has already let
    // go, so nothing is held here either until a run control is pressed again.
    void drop();

    // Before each tick of `seconds`: starts or ends the hold at `runAt` (window pixels) and drags a
    // held pointer by the steering, `scale` window pixels to a reference pixel.
    void beforeTick(Input& input, float seconds, glm::vec2 runAt, float scale);

    bool holding() const { return holding_; }
    // Where the pointer was last put, in window pixels.
    glm::vec2 position() const { return position_; }

private:
    static int index(Source source) { return source == Source::Keyboard ? 0 : 1; }

    bool runHeld_[2] = {false, false};
    float steer_[2] = {0.0F, 0.0F};
    bool holding_ = false;
    glm::vec2 position_{0.0F};
};

}  // namespace engine
