/*
 * Runs one chest from its appearance to its reward. Awake wires the tap to OnClick and the clip's
 * "OpenReward" event to OpenReward; OnEnable clears the last showing and PlayAnim brings the chest
 * in, allowing taps a moment later. OnClick spends the panel's key and starts the clip, and
 * OpenReward then pays coins or a skin. The opening_ flag spans the time between the two, so a
 * reward is given once per tap whether the clip or OnDisable asks for it.
 */
#include "screens/ChestOpenButton.h"

#include "core/AudioManager.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "save/GameRes.h"
#include "screens/ChestRewardPanel.h"
#include "screens/MoneyFx.h"
#include "screens/PlayerStats.h"
#include "screens/SkinModels.h"

void ChestOpenButton::Awake() {
    if (auto* button = gameObject().getComponent<engine::Button>()) button->addListener(*this, [this] { OnClick(); });
    if (engine::Animator* a = anim.get()) a->addEventHandler(*this, "OpenReward", [this] { OpenReward(); });
    // Taken before any tween has moved the chest; PlayAnim puts it back to this height each time.
    if (engine::GameObject* c = chest.get()) restY_ = c->transform().localPosition().y;
}

engine::GameObject* ChestOpenButton::coinContainer() const {
    const engine::Text* text = coinRewardText.get();
    return text != nullptr ? text->gameObject().parent() : nullptr;
}

void ChestOpenButton::OnDisable() {
    if (opening_) OpenReward();
}

void ChestOpenButton::OnEnable() {
    canOpen = false;
    opening_ = false;
    PlayAnim();
    countCheck = 0;
    if (engine::GameObject* old = item.get()) scene().destroy(*old);
    item = {};
    engine::setShown(chest, true);
    if (MoneyFx* fx = coinFX.get()) fx->gameObject().setActive(false);
    engine::setShown(coinContainer(), false);
    coinReward = 0;
    itemName.clear();
}

void ChestOpenButton::PlayAnim() {
    if (engine::Animator* a = anim.get()) a->play("Rotate");
    engine::GameObject* c = chest.get();
    if (c == nullptr) return;
    engine::Runtime& rt = engine::Runtime::current();
    // A chest shown again before its last appearance ended starts from rest, not from mid-bounce.
    rt.tweens().killAll(*c);
    rt.routines().stopAll(*this);
    engine::Transform& t = c->transform();
    t.setLocalScale(glm::vec3(0.0F));
    t.setLocalEulerAngles({0.0F, 180.0F, 0.0F});
    t.setLocalScale(glm::vec3(70.0F));
    glm::vec3 at = t.localPosition();
    at.y = restY_;
    t.setLocalPosition(at);
    // With the default fields the chest moves to y = 10 - 80 = -70 in 0.4 / 2.5 = 0.16 seconds and
    // takes as long to return.
    rt.tweens()
        .moveLocalAxis(*c, engine::Axis::Y, distance - 80.0F, scaleTime / 2.5F)
        .setEase(engine::Ease::OutCirc)
        .setLoops(2, engine::LoopType::Yoyo);
    engine::Handle<engine::GameObject> target(*c);
    const float spin = rotateTime;
    // By default this runs after 0.12 seconds, so the chest can be tapped before its bounce and
    // spin have ended. The handle covers a chest object destroyed in the meantime.
    rt.routines().invoke(*this, scaleTime * 0.3F, [this, target, spin] {
        if (engine::GameObject* g = target.get()) {
            engine::Runtime::current().tweens().rotateBy(*g, {0.0F, 360.0F, 0.0F}, spin).setEase(engine::Ease::InOutQuint);
        }
        canOpen = true;
    });
}

void ChestOpenButton::OnClick() {
    ChestRewardPanel* panel = chestRewardPanel.get();
    if (!canOpen || panel == nullptr || panel->currentkey <= 0) return;
    canOpen = false;
    opening_ = true;
    // Both counts drop before the panel refreshes, because UpdateDisplayPanelChest chooses between
    // continue and the video offer from them.
    panel->currentkey -= 1;
    panel->currentChest -= 1;
    panel->UpdateDisplayPanelChest();
    panel->DisplayCurrentKey();
    if (engine::Animator* a = anim.get()) a->play("Open");
    if (engine::ParticleEffect* fx = OpenEffect.get()) fx->Play();
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("OpenChest", 0.7F);
}

void ChestOpenButton::OpenReward() {
    if (!opening_) return;
    opening_ = false;
    ChestRewardPanel* panel = chestRewardPanel.get();
    const int level = GameRes::Level;
    engine::Random& random = engine::Runtime::current().random();
    engine::setShown(chest, false);
    bool coins = true;
    // The roll covers 0 to 99, so 90 and above gives the 10 percent chance. It is skipped once
    // this visit has given a skin; the flag lives on the panel because its chests share it.
    if ((panel == nullptr || !panel->hasOpenSkin) && random.range(0, 100) >= 100 - kSkinChancePercent) {
        coinReward = 0;
        itemName = RandomItem();
        // No unowned skin was found within the allowed draws, so the chest pays coins instead.
        coins = itemName.empty();
    }
    PlayerStats* stats = PlayerStats::Instance();
    if (coins) {
        engine::setShown(coinContainer(), true);
        // On level 1 this gives 55 to 219 coins, on level 3 it gives 65 to 259.
        coinReward = random.range(MinCoins(level), CoinsEnd(level));
        if (engine::Text* t = coinRewardText.get()) t->text = std::to_string(coinReward);
        if (MoneyFx* fx = coinFX.get()) {
            fx->gameObject().setActive(true);
            const glm::vec3 from = transform().position();
            fx->PlayFx(from.x, from.y, from.z);
        }
        if (stats != nullptr) stats->AddGold(coinReward, kReason);
        return;
    }
    if (panel != nullptr) panel->hasOpenSkin = true;
    if (engine::GameObject* model = SkinModels::place(itemName, gameObject(), 100.0F, {0.0F, -257.0F, -150.0F},
                                                      {0.0F, 135.0F, 0.0F})) {
        item = engine::Handle<engine::GameObject>(*model);
    }
    if (stats != nullptr) {
        stats->UnlockSkin(itemName);
        // Still recorded, with nothing paid, so the resource records list every chest opened.
        stats->AddGold(coinReward, kReason);
    }
}

std::string ChestOpenButton::RandomItem() {
    const PlayerStats* stats = PlayerStats::Instance();
    // countCheck is passed by reference and keeps growing until OnEnable clears it. With 10 of the
    // 11 skins owned, 20 even draws still miss the last one about 15 times in 100.
    return stats != nullptr ? stats->DrawSkinNotOwned(countCheck, kMaxSkinDraws) : std::string();
}
