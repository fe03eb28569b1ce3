#pragma once

// Rigidbody.h reads its Handle<Collider> inline, so Collider must be complete wherever it is seen.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

// An obstacle held still for half a second after its first frame, then let go to fall and tumble
// under physics; it vanishes when a "NeutralStandardCollider" object reaches it.
class FragileObstacle final : public engine::Component {
public:
    engine::Handle<engine::Rigidbody> rig;

    // Frees every movement constraint of a body. The game library does not link the physics
    // module yet, so the program that does installs this (rig->setConstraints(None)); while it is
    // unset the body stays held.
    using ReleaseConstraints = void (*)(engine::Handle<engine::Rigidbody> rig);
    static inline ReleaseConstraints releaseConstraints = nullptr;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // What a contact with `other` does.
    void OnEntered(const engine::GameObject& other);
};
