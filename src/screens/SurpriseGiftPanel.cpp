/*
 * Takes one gift box from closed to opened. OnEnable starts a new showing: it resets the visible
 * parts, removes the last skin model and schedules the skip button. A rewarded video leads through
 * OnVideo to OpenBox, which draws the contents, swaps the box for the reward and pays through
 * PlayerStats. The showing number and isOpenGift together decide whether a video's answer still
 * counts.
 */
#include "screens/SurpriseGiftPanel.h"

#include "core/AudioManager.h"
#include "engine/Runtime.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "save/GameRes.h"
#include "screens/PlayerStats.h"
#include "screens/RewardedVideo.h"
#include "screens/SkinModels.h"

void SurpriseGiftPanel::OnEnable() {
    ++showing_;
    engine::setShown(giftReward, false);
    engine::setShown(giftBox, true);
    engine::setShown(continueBtn, false);
    engine::setShown(getGiftBtn, true);
    engine::setShown(skipBtn, false);
    if (engine::GameObject* old = itemHead.get()) scene().destroy(*old);
    itemHead = {};
    isOpenGift = false;
    countCheck = 0;
    engine::Runtime::current().routines().invoke(*this, kSkipDelay, [this] { ActiveSkipBtn(); });
}

void SurpriseGiftPanel::ActiveSkipBtn() {
    // Opening the box does not cancel the timer, so this can run on an opened box, where skip has
    // to stay hidden.
    if (!isOpenGift) engine::setShown(skipBtn, true);
}

void SurpriseGiftPanel::WatchAdToGetGift() {
    showRewardedVideo<SurpriseGiftPanel>(*this, kVideoPlacement,
                                         [showing = showing_](SurpriseGiftPanel& panel) { panel.OnVideo(showing); });
}

void SurpriseGiftPanel::OnVideo(std::uint64_t showing) {
    // The box opens at most once a showing, whatever answers arrive.
    if (showing != showing_ || isOpenGift) return;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("Star Collect", 1.0F);
    OpenBox();
    isOpenGift = true;
}

void SurpriseGiftPanel::OpenBox() { OpenBox(engine::Runtime::current().random().range(0, 100)); }

void SurpriseGiftPanel::OpenBox(int r) {
    engine::setShown(getGiftBtn, false);
    engine::setShown(giftBox, false);
    engine::setShown(skipBtn, false);
    engine::setShown(giftReward, true);
    engine::setShown(continueBtn, true);
    if (engine::ParticleEffect* fx = fxOpen.get()) fx->Play();
    // Draws 0 to 90, 91 of the 100, leave the name empty and pay coins; 91 to 99 ask for a skin.
    // When RandomItem comes back empty, the box falls through to coins as well.
    const std::string name = r <= kCoinsUpTo ? std::string() : RandomItem();
    PlayerStats* stats = PlayerStats::Instance();
    engine::GameObject* coinText = textCoinReward.get() != nullptr ? &textCoinReward->gameObject() : nullptr;
    if (!name.empty()) {
        if (engine::GameObject* group = giftReward.get()) {
            if (engine::GameObject* model = SkinModels::place(name, *group, 150.0F, {0.0F, -380.0F, -150.0F},
                                                              {0.0F, 145.0F, 0.0F})) {
                // Remembered so that the next OnEnable can destroy this model before another box
                // is shown.
                itemHead = engine::Handle<engine::GameObject>(*model);
            }
        }
        engine::setShown(coinText, false);
        if (stats != nullptr) {
            stats->UnlockSkin(name);
            stats->EquipSkin(name);
        }
        return;
    }
    engine::setShown(coinText, true);
    const int level = GameRes::Level;
    // On level 5 the bounds are 300 and 450, so the box pays 300 to 449 coins.
    const int amount = engine::Runtime::current().random().range(MinCoins(level), CoinsEnd(level));
    if (engine::Text* t = textCoinReward.get()) t->text = std::to_string(amount);
    if (stats != nullptr) stats->AddGold(amount, kReason);
}

std::string SurpriseGiftPanel::RandomItem() {
    const PlayerStats* stats = PlayerStats::Instance();
    return stats != nullptr ? stats->DrawSkinNotOwned(countCheck, kMaxSkinDraws) : std::string();
}
