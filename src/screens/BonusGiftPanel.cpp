/*
 * Moves a gift meter on by one step per showing and grants a skin when it is full. OnEnable stores
 * the new progress at once, then ActiveContinueButton plays the fill and picks the buttons from
 * the value reached. The video's callback reaches OnVideo, which gives the gift and draws the next
 * one. The showing number ties that answer to the showing that asked for it, and currentGiftIcon
 * keeps the gift on offer apart from the next one already stored.
 */
#include "screens/BonusGiftPanel.h"

#include "ads/AdsHelper.h"
#include "core/AudioManager.h"
#include "engine/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "screens/RewardedVideo.h"
#include "screens/SkinModels.h"
#include "telemetry/FIRhelper.h"

#include <algorithm>

// The clamp stops at 80, one step short of full, and the integer division drops what lies past a
// step: 47 becomes 40, 100 becomes 80 and -5 becomes 0.
int BonusGiftPanel::StartValue(int stored) { return std::clamp(stored, 0, kFull - kStep) / kStep * kStep; }

void BonusGiftPanel::OnEnable() {
    ++showing_;
    paid_ = false;
    engine::setShown(skipButton, false);
    engine::setShown(watchAdsButton, false);
    engine::setShown(continueButton, false);
    if (engine::GameObject* holder = giftIcon.get()) engine::setShown(holder->parent(), true);
    engine::setShown(processItem, true);
    // Copied before RandomItem can replace the stored gift below, so the model shown and the skin
    // granted stay those of the meter just filled.
    currentGiftIcon = PrefsUtil::CurrentBonusGift;
    DisplayGiftIcon();
    const int start = StartValue(PrefsUtil::ProcessGiftBonus);
    processValue = static_cast<float>(start);
    currentProcessValue = start + kStep;
    // Stored before the fill is played, so leaving during the animation keeps the step. From 80
    // the stored value ends at 0, while the member stays at 100 for the routine to see.
    PrefsUtil::ProcessGiftBonus = currentProcessValue;
    if (currentProcessValue >= kFull) {
        PrefsUtil::ProcessGiftBonus = 0;
        count4ranitem = 0;
        RandomItem();
    }
    engine::Runtime::current().routines().start(*this, ActiveContinueButton());
}

void BonusGiftPanel::DisplayGiftIcon() {
    if (engine::GameObject* old = currentGift.get()) scene().destroy(*old);
    currentGift = {};
    engine::GameObject* holder = giftIcon.get();
    if (holder == nullptr) return;
    if (engine::GameObject* model = SkinModels::place(currentGiftIcon, *holder, 250.0F, {0.0F, -650.0F, -150.0F},
                                                      {0.0F, 145.0F, 0.0F})) {
        currentGift = engine::Handle<engine::GameObject>(*model);
    }
}

void BonusGiftPanel::RandomItem() {
    const PlayerStats* stats = PlayerStats::Instance();
    if (stats == nullptr) return;
    int draws = 0;
    const std::string name = stats->DrawSkinNotOwned(draws, kMaxDraws);
    // The count is of failed draws.
    count4ranitem = name.empty() ? draws : draws - 1;
    if (!name.empty()) PrefsUtil::CurrentBonusGift = name;
}

void BonusGiftPanel::ShowMeter(int percent) {
    engine::GameObject* meter = processItem.get();
    if (meter == nullptr) return;
    if (meter->childCount() >= 1) {
        if (auto* fill = meter->child(0).getComponent<engine::Image>()) fill->setFillAmount(static_cast<float>(percent) / 100.0F);
    }
    if (meter->childCount() >= 2) {
        if (auto* text = meter->child(1).getComponent<engine::Text>()) text->text = std::to_string(percent) + "%";
    }
}

engine::Routine BonusGiftPanel::ActiveContinueButton() {
    ShowMeter(static_cast<int>(processValue));
    co_await engine::WaitSeconds{1.0F};
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play("FillProgress", false);
    // One point a frame: a step from 40 to 60 takes twenty frames.
    while (processValue < static_cast<float>(currentProcessValue)) {
        processValue += 1.0F;
        ShowMeter(static_cast<int>(processValue));
        co_await engine::NextFrame{};
    }
    // The exact comparison holds because StartValue yields multiples of 20 only.
    if (currentProcessValue == kFull) {
        currentProcessValue = 0;
        engine::setShown(continueButton, false);
        engine::setShown(watchAdsButton, true);
        engine::setShown(skipButton, true);
    } else {
        engine::setShown(continueButton, true);
    }
}

void BonusGiftPanel::WatchAdToGetItem() {
    zentro::sdk::FIRhelper::logEvent("watch_ad_to_get_item");
    zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
    if (ads == nullptr || !ads->isGift4Show(true)) return;
    showRewardedVideo<BonusGiftPanel>(*this, kVideoPlacement,
                                      [showing = showing_](BonusGiftPanel& panel) { panel.OnVideo(showing); });
}

void BonusGiftPanel::OnVideo(std::uint64_t showing) {
    // An answer for an earlier showing, or a second one in this showing, grants nothing.
    if (showing != showing_ || paid_) return;
    paid_ = true;
    if (PlayerStats* stats = PlayerStats::Instance()) {
        // The stored gift may have been won meanwhile from a chest or a box: owning it twice would
        // only fill a second slot of the owned list with the same name.
        if (stats->CheckItem(currentGiftIcon)) stats->UnlockSkin(currentGiftIcon);
        stats->EquipSkin(currentGiftIcon);
    }
    engine::setShown(processItem, false);
    engine::setShown(skipButton, false);
    engine::setShown(watchAdsButton, false);
    engine::setShown(continueButton, true);
    count4ranitem = 0;
    // Drawn again after the grant: the gift chosen in OnEnable was picked while this skin could
    // still be unowned, so it may be the same one.
    RandomItem();
}
