#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Lets any thread hand an action to the main loop. Actions run in the order they were posted,
// once per tick; an action posted while the queue drains runs on the next tick, so a callback
// that re-posts itself cannot starve the frame.
class MainThreadQueue {
public:
    void post(std::function<void()> action);
    // Runs everything posted before this call. Main thread only.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
