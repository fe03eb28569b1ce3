#include "battle/PlaneScore.h"

#include "battle/BatlleEndGame.h"
#include "battle/EnemyManager.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/scene/MeshRenderer.h"

void PlaneScore::Init(BatlleEndGame& owner) { batlleEndGame = engine::Handle<BatlleEndGame>(owner); }

void PlaneScore::OnTriggerEnter(engine::Collider& other) {
    // Any part of the boss counts: its rag-doll pieces sit below the EnemyManager.
    if (other.gameObject().getComponentInParent<EnemyManager>() != nullptr) Touch();
}

void PlaneScore::Touch() {
    BatlleEndGame* owner = batlleEndGame.get();
    // Only the flight after the knock-out counts: the boss standing or jumping near a plane must
    // not end a battle that is still running.
    if (owner == nullptr || owner->isFinish || !owner->bossLaunched()) return;
    owner->isFinish = true;
    landedOn_ = true;
    if (engine::MeshRenderer* r = meshRenderer.get()) r->material->color = {0.0F, 1.0F, 0.0F, 1.0F};
    engine::Runtime::current().routines().start(*this, owner->Endgame(true));
}
