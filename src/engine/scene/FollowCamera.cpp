/*
 * Moves the camera towards an offset from its target each LateUpdate, or straight there on snap.
 */
#include "engine/scene/FollowCamera.h"

#include "engine/scene/Scene.h"

#include <cmath>

namespace engine {

void FollowCamera::snap() { place(0.0F); }

void FollowCamera::LateUpdate() { place(scene().deltaTime()); }

void FollowCamera::place(float dt) {
    GameObject* target = target_.get();
    if (target == nullptr) return;
    const glm::vec3 focus = target->transform().position();
    const glm::vec3 wanted = focus + settings.frame * settings.offset;
    glm::vec3 pos = wanted;
    // A zero dt or damping skips the division and snaps. With damping 0.6 and dt 0.1, keep is
    // exp(-0.5), about 0.61, so 39% of the gap closes.
    if (settings.damping > 0.0F && dt > 0.0F) {
        // Frame-rate independent exponential approach: the same motion at 30, 60 or 144 Hz.
        const float keep = std::exp(-dt * 3.0F / settings.damping);
        pos = wanted + (transform().position() - wanted) * keep;
    }
    transform().setPosition(pos);
    transform().lookAt(focus + settings.frame * settings.lookOffset);
}

}  // namespace engine
