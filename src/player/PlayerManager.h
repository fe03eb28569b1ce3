#pragma once

#include "core/Singleton.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class CharacterMover;
class Collider;
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace engine
class BatlleEndGame;
class HeadEquip;
class PlayerAnimationHandle;
class RainbowShaderGraph;

// The player character: food points and the size they give, health, the food combo that grants a
// five-second super power, death on the track with a rag-doll, and the damage taken in battle.
class PlayerManager final : public Singleton<PlayerManager> {
public:
    static constexpr int kComboForSuperPower = 30;
    static constexpr float kSuperPowerSeconds = 5.0F;
    // Tracks lie at y = 0; a runner this far below has left them for good.
    static constexpr float kFallLimitY = -30.0F;

    std::shared_ptr<engine::Material> normal;
    std::shared_ptr<engine::Material> super;
    std::uint32_t layerCheck = 0;
    engine::Handle<engine::MeshRenderer> skinnedMesh;
    // The figure is built of separate pieces: its arms and legs wear whatever the trunk wears.
    std::vector<engine::Handle<engine::MeshRenderer>> limbMeshes;
    engine::Handle<PlayerAnimationHandle> playerAnimation;
    engine::Handle<RainbowShaderGraph> rainbow;
    engine::Handle<engine::GameObject> ragdoll;
    engine::Handle<engine::Animator> ragdollAnimator;
    std::vector<engine::Handle<engine::Rigidbody>> rigidbodies;
    engine::Handle<engine::CharacterMover> capsule;
    int foodPoint = 0;
    int currentHealth = 0;
    int healthMinus = 0;
    engine::Handle<BatlleEndGame> batlleEnd;
    std::vector<engine::Handle<HeadEquip>> headEquip;
    bool isSuperPower = false;
    float footPointCombo = 0.0F;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    void ResetPlayer();
    void GrapFood(int value);
    void OnFoodPointChange();
    void SetHealthToMinus(int damage) { healthMinus = damage; }
    void ApplyDamage();
    void PlayerDie();
    void EquipHead(const std::string& itemName);

    // Uniform size for a number of food points: grows 2 % a point up to double size.
    static float sizeFor(int foodPoint);

private:
    engine::Routine SuperPower();
    engine::Routine ShowPanelLose();
    void BecomeRagdoll(glm::vec3 velocity);
    void SetBodyMaterial(const std::shared_ptr<engine::Material>& material);
    void SetComboGauge(float fill, bool countingDown);
    void SmashObstacle(engine::GameObject& other);
    // Centres the physics focus on the player, so what is near it is followed from the next step.
    void FocusPhysics();
    bool IsRunning() const;

    std::vector<engine::Collider*> nearby_;  // reused by the pull, so the tick allocates nothing
};
