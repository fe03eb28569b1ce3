/*
 * Applies the stored slap damage when the hit takes effect, swaps the model for the ragdoll once
 * health runs out, and reports to the battle.
 */
#include "battle/EnemyManager.h"

#include "battle/BatlleEndGame.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void EnemyManager::OnEnable() {
    rigidbodies.clear();
    engine::GameObject* doll = ragdoll.get();
    if (doll == nullptr) return;
    std::vector<engine::Rigidbody*> bodies;
    doll->getComponentsInChildren(bodies, true);
    for (engine::Rigidbody* b : bodies) rigidbodies.emplace_back(b);
}

void EnemyManager::ApplyDamage() {
    healthCurrent -= healthMinus;
    // Cleared so that a repeated hit event subtracts nothing.
    healthMinus = 0;
    BatlleEndGame* battle = batlleEnd.get();
    if (healthCurrent <= 0) {
        if (engine::GameObject* doll = ragdoll.get()) doll->setActive(true);
        if (engine::Animator* model = animator.get()) model->gameObject().setActive(false);
        if (battle != nullptr) battle->CheckBattleResult();
        // Zeroed after the result check but before the bar update: 20 - 45 reaches
        // CheckBattleResult as -25 and UpdateHPBar as 0.
        healthCurrent = 0;
    }
    if (battle != nullptr) battle->UpdateHPBar();
}
