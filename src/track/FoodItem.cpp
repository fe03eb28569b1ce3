/*
 * Reacts to an object on the "Player" layer entering the food's trigger: plays the effect and
 * sound, then hides the display.
 */
#include "track/FoodItem.h"

#include "core/AudioManager.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/ParticleEffect.h"

void FoodItem::OnTriggerEnter(engine::Collider& other) {
    if (engine::Layers::layerToName(other.gameObject().layer()) != "Player") return;
    if (engine::ParticleEffect* fx = grapFx.get()) fx->Play();
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("CoinUP", 0.5F);
    // Disabling the collider is what stops a second entry; the game object itself stays active.
    if (auto* volume = gameObject().getComponent<engine::Collider>()) volume->setEnabled(false);
    if (engine::GameObject* shown = display.get()) shown->setActive(false);
}
