#include "engine/input/KeyPointer.h"

#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void KeyPointer::setRunHeld(Source source, bool held) { runHeld_[index(source)] = held; }

void KeyPointer::setSteer(Source source, float axis) { steer_[index(source)] = std::clamp(axis, -1.0F, 1.0F); }

void KeyPointer::tap(Input& input, glm::vec2 px) {
    // A tap lifts the running finger first, as a player's own finger would leave the screen to tap.
    if (holding_) {
        input.release(position_);
        holding_ = false;
    }
    input.press(px);
    input.release(px);
    position_ = px;
}

void KeyPointer::drop() {
    holding_ = false;
    runHeld_[0] = false;
    runHeld_[1] = false;
}

void KeyPointer::beforeTick(Input& input, float seconds, glm::vec2 runAt, float scale) {
    const bool run = runHeld_[0] || runHeld_[1];
    if (run && !holding_) {
        holding_ = true;
        position_ = runAt;
        input.press(position_);
        // The press is this tick's edge; steering starts on the next, as a finger's drag does.
        return;
    }
    if (!run && holding_) {
        holding_ = false;
        input.release(position_);
        return;
    }
    if (!holding_) return;
    const float steer = std::clamp(steer_[0] + steer_[1], -1.0F, 1.0F);
    if (steer == 0.0F) return;
    // Not kept inside the window: the finger's drag is measured, not where it ends, and a run
    // steered hard to one side must not stop at the window's edge.
    position_.x += steer * kSteerReferencePerSecond * scale * seconds;
    input.moveTo(position_);
}

}  // namespace engine
