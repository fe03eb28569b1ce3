#include "engine/scene/ParticleEffect.h"

#include "engine/scene/Scene.h"

namespace engine {

void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0.0F;
    resumeUpdate();
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::Update() {
    // Most effects wait, unseen, for the moment they are played: they leave the tick until then.
    if (!playing_) {
        pauseUpdate();
        return;
    }
    elapsed_ += scene().deltaTime();
    if (!settings.loop && elapsed_ >= settings.duration) playing_ = false;
}

}  // namespace engine
