/*
 * Passes trigger contacts from the "Player" layer up to a BatlleEndGame among its parents, with no
 * once-only guard of its own.
 */
#include "battle/DetectorBatlle.h"

#include "battle/BatlleEndGame.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

void DetectorBatlle::OnTriggerEnter(engine::Collider& other) {
    if (engine::Layers::layerToName(other.gameObject().layer()) != "Player") return;
    if (auto* battle = gameObject().getComponentInParent<BatlleEndGame>()) battle->PreBattle();
}
