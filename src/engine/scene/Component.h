#pragma once

#include "engine/scene/Object.h"

#include <cstdint>
#include <string>

namespace engine {

class Collider;
class GameObject;
class Scene;
class Transform;

// Base of every behaviour attached to a scene object. The scene calls the hooks below, in this
// order over a component's life, and nowhere else:
//
//   Awake        once, when the component first exists on an active object (at once if the object
//                is active when the component is added, else when the object is first activated);
//   OnEnable     each time it becomes enabled on an active object (right after Awake the first time);
//   Start        once, on the first tick at which it is enabled and active, before its first Update;
//   Update       every tick while enabled and active;
//   LateUpdate   every tick while enabled and active, after every Update, routine and tween;
//   OnTriggerEnter / OnTriggerStay
//                while enabled and active, in the physics step (after input, before Start, so
//                possibly before this component's own Start): enter on the first tick a collider
//                of this object and `other` overlap, one of them a trigger; stay on every later
//                tick while they still do;
//   OnDisable    each time it stops being enabled-and-active, and before OnDestroy;
//   OnDestroy    once, when it is destroyed, if it ever woke up.
//
// A tick runs: input, physics and trigger contacts, Start, Update, routines, tweens, LateUpdate,
// the main-thread queue, destruction. Components added during a tick get their first Start on the
// next tick; destruction requested during a tick happens at its end, so no list is changed while
// it is being walked.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True from the moment destruction is asked for until the component is gone.
    bool isDestroyPending() const { return destroyPending_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The scene learns from these defaults that a component has no such hook and stops calling it.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application lost (true) or regained (false) the foreground.
    virtual void OnApplicationPause(bool /*paused*/) {}

protected:
    // A component with nothing to do for a while leaves the Update walk, so an idle one costs a
    // tick nothing. Resuming during a tick's Update walk takes effect from the next tick, unless
    // the walk has not yet passed this component; a wake-up falls due at the first tick whose game
    // time has reached `gameTime`, before that tick's Update walk.
    void pauseUpdate();
    void pauseUpdateUntil(double gameTime);
    void resumeUpdate();
    bool updatePaused() const { return updatePaused_; }

private:
    friend class GameObject;
    friend class Scene;

    // Brings OnEnable/OnDisable in line with the current enabled-and-active state.
    void syncLive();

    // Registration order: the tick calls hooks in it, whatever order components went live in.
    std::uint64_t order_ = 0;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
    bool dead_ = false;
    // Membership of the scene's tick lists; an entry whose component stopped being live stays
    // until the scene next tidies the list.
    bool queuedToStart_ = false;
    bool inUpdates_ = false;
    bool inLateUpdates_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool updatePaused_ = false;
    // Moves on with every pause and resume, so a wake-up asked for before either is ignored.
    std::uint32_t pauseStamp_ = 0;

    bool wantsUpdate() const { return !noUpdate_ && !updatePaused_; }
};

}  // namespace engine
