#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace engine {

// The primary pointer (mouse button 0 or the first touch finger), sampled once per tick. The
// window, a script or the bot queues raw events between ticks; sample() turns them into this
// tick's state. Main thread only.
//
// Each tick reports at most one edge, and the edge is the last event applied that tick: sample()
// applies queued events in order and stops right after a press that puts the pointer down or a
// release that lifts it. So a tap whose press and release both arrive between two ticks reads as
// down (and held) on one tick and up on the next, and a double tap inside one tick takes four
// ticks; no tap is lost and game code polling held() sees every press at least once. It also means
// position() on a down tick is where the press happened and on an up tick where the release did.
// Invariants every tick: down() implies held(), up() implies !held().
class Input {
public:
    Input() = default;

    void press(glm::vec2 px) { queue_.push_back({Kind::Press, px}); }
    void moveTo(glm::vec2 px) { queue_.push_back({Kind::Move, px}); }
    void release(glm::vec2 px) { queue_.push_back({Kind::Release, px}); }
    // The pointer is taken away (the app left the foreground, or a tap only woke it): what waits
    // is dropped, and a press still held reads as released on the next sample, with cancelled()
    // set so that nothing takes that release for a tap.
    void cancel();
    // A press waits for a later sample.
    bool pressWaiting() const;

    void sample();

    bool down() const { return down_; }
    bool held() const { return held_; }
    bool up() const { return up_; }
    // This tick's up() ends a press that was taken away, not one the finger lifted.
    bool cancelled() const { return cancelled_; }
    // Window pixels, origin top-left, y down; the last place the pointer was seen, held or not.
    glm::vec2 position() const { return position_; }
    // How far position() moved since the previous tick.
    glm::vec2 delta() const { return delta_; }
    // Events waiting for a later tick (those behind this tick's edge).
    std::size_t pendingEventCount() const { return queue_.size() - head_; }

private:
    enum class Kind { Press, Move, Release };
    struct Event {
        Kind kind;
        glm::vec2 px;
    };

    // Taken from head_ on; a vector rather than a deque, whose blocks come and go as events pass.
    std::vector<Event> queue_;
    std::size_t head_ = 0;
    glm::vec2 position_{0.0F};
    glm::vec2 delta_{0.0F};
    bool down_ = false;
    bool held_ = false;
    bool up_ = false;
    bool cancelled_ = false;
    bool cancelPending_ = false;
};

}  // namespace engine
