/*
 * Smashes an obstacle in one pass: effects, hidden parts, sound, then delayed destruction.
 */
#include "track/Obstacle.h"

#include "core/AudioManager.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kExplosionVolume = 0.7F;
constexpr float kDestroyDelay = 2.0F;

}  // namespace

void Obstacle::DestroyObstacle() {
    if (smashed_) return;
    smashed_ = true;
    for (const auto& fx : explosionFx) {
        if (engine::ParticleEffect* effect = fx.get()) effect->Play();
    }
    for (const auto& mesh : meshs) {
        if (engine::GameObject* part = mesh.get()) part->setActive(false);
    }
    if (auto* a = AudioManager::Instance.get()) a->PlayOneShot("Explosion", kExplosionVolume);
    // The object outlasts its hidden parts by 2 s, during which smashed_ still turns away further
    // calls.
    scene().destroy(gameObject(), kDestroyDelay);
}
