/*
 * Passes each call on a ref to the manager, looking the tween up by id every time instead of
 * keeping a pointer to its state. A null manager, as in a default-constructed ref, or a failed
 * lookup makes the call a no-op. The setters return a copy of the ref either way, so a chain
 * carries on.
 */
#include "engine/tween/TweenRef.h"

#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>

namespace engine {

bool TweenRef::isActive() const { return manager_ != nullptr && manager_->isActive(id_); }

TweenRef TweenRef::setDelay(float seconds) const {
    if (auto* s = manager_ != nullptr ? manager_->find(id_) : nullptr; s != nullptr && !s->started) {
        // Comparing this way round turns NaN into 0 as well as negative values.
        s->delay = seconds > 0.0F ? seconds : 0.0F;
    }
    return *this;
}

TweenRef TweenRef::setEase(Ease ease) const {
    if (auto* s = manager_ != nullptr ? manager_->find(id_) : nullptr) s->ease = ease;
    return *this;
}

TweenRef TweenRef::setLoops(int count, LoopType type) const {
    if (auto* s = manager_ != nullptr ? manager_->find(id_) : nullptr) {
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
    return *this;
}

TweenRef TweenRef::onUpdate(std::function<void()> callback) const {
    if (auto* s = manager_ != nullptr ? manager_->find(id_) : nullptr) s->onUpdate = std::move(callback);
    return *this;
}

TweenRef TweenRef::onComplete(std::function<void()> callback) const {
    if (auto* s = manager_ != nullptr ? manager_->find(id_) : nullptr) s->onComplete = std::move(callback);
    return *this;
}

void TweenRef::kill(bool complete) const {
    if (manager_ != nullptr) manager_->kill(id_, complete);
}

}  // namespace engine
