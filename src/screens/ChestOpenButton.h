#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <string>

namespace engine {
class Animator;
class ParticleEffect;
class Text;
}  // namespace engine
class ChestRewardPanel;
class MoneyFx;

// One chest of the chest screen: it appears with a bounce and a spin, opens on a tap while the
// screen has a key left, and its "Open" clip reveals coins or, at most once a visit, a skin.
class ChestOpenButton final : public engine::Component {
public:
    static constexpr int kMaxSkinDraws = 20;
    static constexpr int kSkinChancePercent = 10;
    static constexpr const char* kReason = "OpenChest";

    bool canOpen = false;
    float scaleTime = 0.4F;
    float rotateTime = 1.0F;
    float distance = 10.0F;
    engine::Handle<engine::ParticleEffect> OpenEffect;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::GameObject> chest;
    engine::Handle<ChestRewardPanel> chestRewardPanel;
    // Its parent object is the amount's container.
    engine::Handle<engine::Text> coinRewardText;
    engine::Handle<engine::GameObject> item;
    engine::Handle<MoneyFx> coinFX;
    int coinReward = 0;
    std::string itemName;
    int countCheck = 0;

    void Awake() override;
    void OnEnable() override;
    // A chest left while its "Open" clip plays reveals its reward at once: leaving the screen
    // quickly must not lose the last chest's coins or skin.
    void OnDisable() override;

    // A tap on the chest: opens it when it may be opened and the screen has a key left.
    void OnClick();
    void OpenReward();
    // A skin the player does not own yet, or "" after kMaxSkinDraws draws since the chest showed.
    std::string RandomItem();
    void PlayAnim();
    // Tapped, its reward not revealed yet.
    bool opening() const { return opening_; }

    // The coins a chest holds on stored level L: from (10 L + 100) / 2 up to, not including, 20 L + 200.
    static int MinCoins(int level) { return (10 * level + 100) / 2; }
    static int CoinsEnd(int level) { return 20 * level + 200; }

private:
    engine::GameObject* coinContainer() const;

    float restY_ = 0.0F;
    bool opening_ = false;
};
