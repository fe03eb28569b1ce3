/*
 * Reacts to a touch on the item: for the player it plays the effects, hides the visuals and books
 * the gain by item type, and for any toucher it schedules the object's removal.
 */
#include "track/PickUpItem.h"

#include "core/AudioManager.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"

#include <algorithm>

namespace {

void oneShot(const char* clip) {
    // Without an audio manager the pick-up goes on silently.
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot(clip, 0.5F);
}

}  // namespace

void PickUpItem::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) {
        if (engine::ParticleEffect* fx = grapFX.get()) fx->Play();
        if (engine::GameObject* glow = glowFx.get()) glow->setActive(false);
        if (engine::GameObject* shown = mesh.get()) shown->setActive(false);
        PlayerStats* stats = PlayerStats::Instance();
        switch (itemType) {
            case ItemType::KEY:
                oneShot("KeyUP");
                // Keys stop at 3: a player holding 3 still hears the sound, but the count stays.
                PrefsUtil::CurrentKey = std::min(PrefsUtil::CurrentKey + 1, 3);
                if (stats != nullptr) stats->UpdateDisplay();
                break;
            case ItemType::GIFT:
                oneShot("SurpriseBoxUP");
                // Set rather than added, so a second gift leaves it at 1.
                if (stats != nullptr) stats->currentSurpriseGift = 1;
                break;
            case ItemType::COIN: oneShot("CoinUP"); break;
        }
    }
    scene().destroy(gameObject(), kRemoveAfter);
}
