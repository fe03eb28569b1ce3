#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

namespace engine {

void Input::cancel() {
    queue_.clear();
    head_ = 0;
    cancelPending_ = true;
}

bool Input::pressWaiting() const {
    return std::any_of(queue_.begin() + static_cast<std::ptrdiff_t>(head_), queue_.end(),
                       [](const Event& e) { return e.kind == Kind::Press; });
}

void Input::sample() {
    down_ = false;
    up_ = false;
    cancelled_ = false;
    const glm::vec2 before = position_;
    if (std::exchange(cancelPending_, false) && held_) {
        // The release is the whole of this tick's edge; what came after the cancel waits.
        held_ = false;
        up_ = true;
        cancelled_ = true;
        delta_ = glm::vec2(0.0F);
        return;
    }
    while (head_ < queue_.size()) {
        const Event e = queue_[head_++];
        position_ = e.px;
        // A press while already held, or a release while not held, is only a move: windows
        // repeat them (a second finger, focus changes) and the state must stay consistent.
        if (e.kind == Kind::Press && !held_) {
            held_ = true;
            down_ = true;
            break;
        }
        if (e.kind == Kind::Release && held_) {
            held_ = false;
            up_ = true;
            break;
        }
    }
    delta_ = position_ - before;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
}

}  // namespace engine
