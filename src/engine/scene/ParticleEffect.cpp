#include "engine/scene/ParticleEffect.h"

#include "engine/scene/Scene.h"

namespace engine {

void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0.0F;
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::Update() {
    if (!playing_) return;
    elapsed_ += scene().deltaTime();
    if (!settings.loop && elapsed_ >= settings.duration) playing_ = false;
}

}  // namespace engine
