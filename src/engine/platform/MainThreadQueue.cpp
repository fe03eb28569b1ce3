/*
 * Swaps the pending actions out under the lock and runs them after releasing it, so an action may
 * call post() without deadlocking.
 */
#include "engine/platform/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
}

void MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        running_.swap(pending_);
    }
    for (auto& action : running_) action();
    running_.clear();
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace engine
