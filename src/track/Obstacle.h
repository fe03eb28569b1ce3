#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/ParticleEffect.h"

#include <vector>

// What makes an obstacle smashable: a super-powered player calls DestroyObstacle on contact.
class Obstacle final : public engine::Component {
public:
    std::vector<engine::Handle<engine::ParticleEffect>> explosionFx;
    // The visible parts, hidden when smashed.
    std::vector<engine::Handle<engine::GameObject>> meshs;

    // Plays the effects, hides the meshes, plays "Explosion" and destroys the object 2 s later.
    // Only the first call counts: the player asks again on every tick it stays in a "Wall" volume,
    // which would otherwise restart the effects and pile up explosions.
    void DestroyObstacle();

private:
    bool smashed_ = false;
};
