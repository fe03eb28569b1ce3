/*
 * Turns enable, pause and activity changes into flags and hook calls. The scene owns the tick
 * lists; code here only marks them stale or queues the component to join.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

Scene& Component::scene() const { return owner_->scene(); }

const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !dead_ && owner_->activeInHierarchy(); }

void Component::Update() { noUpdate_ = true; }

void Component::LateUpdate() { noLateUpdate_ = true; }

void Component::pauseUpdate() {
    ++pauseStamp_;
    if (updatePaused_) return;
    updatePaused_ = true;
    if (inUpdates_) owner_->scene().staleEntries_ = true;
}

void Component::pauseUpdateUntil(double gameTime) {
    // Must come first: pausing advances pauseStamp_, which would outdate a wake-up requested
    // before it.
    pauseUpdate();
    owner_->scene().wakeAt(*this, gameTime);
}

void Component::resumeUpdate() {
    ++pauseStamp_;
    if (!updatePaused_) return;
    updatePaused_ = false;
    // A component still listed for updates is not queued, so pausing and resuming before the list
    // is tidied cannot enter it twice.
    if (live_ && started_ && !inUpdates_ && !dead_) owner_->scene().joining_.push_back(this);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    syncLive();
}

void Component::syncLive() {
    if (dead_) return;
    if (!awoken_ && owner_->activeInHierarchy()) {
        // Set before the hook, so an Awake that re-enters through setEnabled cannot run twice; the
        // state is read afterwards because Awake may change it.
        awoken_ = true;
        Awake();
    }
    const bool shouldBeLive = awoken_ && isActiveAndEnabled();
    if (shouldBeLive == live_) return;
    live_ = shouldBeLive;
    if (live_) {
        owner_->scene().noteLive(*this);
        OnEnable();
    } else {
        if (inUpdates_ || inLateUpdates_) owner_->scene().staleEntries_ = true;
        OnDisable();
    }
}

}  // namespace engine
