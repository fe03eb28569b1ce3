#include "screens/ChestRewardPanel.h"

#include "ads/AdsHelper.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "screens/PlayerStats.h"
#include "screens/RewardedVideo.h"
#include "telemetry/FIRhelper.h"

void ChestRewardPanel::OnEnable() {
    ++visit_;
    end = false;
    currentkey = kKeysPerVisit;
    hasOpenSkin = false;
    engine::GameObject* holder = chestHolder.get();
    const int chests = holder != nullptr ? static_cast<int>(holder->childCount()) : 0;
    for (int i = 0; i < chests; ++i) holder->child(static_cast<std::size_t>(i)).setActive(false);
    time = kFirstDelay;
    engine::setShown(keysDisplay, true);
    // The keys the visit spends are counted on the card; the top counter, already emptied by
    // the way in, would read as a second, different count. The menu shows it again.
    if (UIController* ui = UIController::Instance()) {
        if (engine::Text* keys = ui->keyDisplay.get()) engine::setShown(keys->gameObject().parent(), false);
    }
    engine::setShown(continueButton, false);
    // Left shown by a visit that ended without the video, the offer would sell two keys while
    // three are still unspent, and the video sets the count rather than adding to it.
    engine::setShown(getMoreKeysButton, false);
    currentChest = chests;
    for (int id = 0; id < chests; ++id) {
        Enable(id, time);
        time += kDelayStep;
    }
    DisplayCurrentKey();
}

void ChestRewardPanel::Enable(int id, float delaySeconds) {
    engine::Handle<engine::GameObject> holder = chestHolder;
    engine::Runtime::current().routines().invoke(*this, delaySeconds, [holder, id] {
        engine::GameObject* h = holder.get();
        if (h != nullptr && id < static_cast<int>(h->childCount())) h->child(static_cast<std::size_t>(id)).setActive(true);
    });
}

void ChestRewardPanel::DisplayCurrentKey() {
    engine::GameObject* display = keysDisplay.get();
    if (display == nullptr || display->childCount() == 0) return;
    if (auto* text = display->child(0).getComponent<engine::Text>()) text->text = std::to_string(currentkey);
}

void ChestRewardPanel::UpdateDisplayPanelChest() {
    if (currentkey != 0) {
        engine::setShown(continueButton, false);
    } else if (currentChest >= 1) {
        // One chest closed and no key is a state the odd number of chests never reaches; should a
        // layout reach it, the visit still ends and the video still opens the last chest.
        end = true;
        engine::setShown(keysDisplay, false);
        engine::setShown(getMoreKeysButton, true);
        engine::setShown(continueButton, true);
    } else {
        end = true;
        engine::setShown(keysDisplay, false);
        engine::setShown(getMoreKeysButton, false);
        engine::setShown(continueButton, true);
    }
    if (PlayerStats* stats = PlayerStats::Instance()) stats->UpdateDisplay();
}

void ChestRewardPanel::WatchAdToGetMoreKeys() {
    zentro::sdk::FIRhelper::logEvent("watch_ad_to_get_key");
    zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
    if (ads == nullptr || !ads->isGift4Show(true)) return;
    showRewardedVideo<ChestRewardPanel>(*this, kVideoPlacement,
                                        [visit = visit_](ChestRewardPanel& panel) { panel.OnVideo(visit); });
}

void ChestRewardPanel::OnVideo(std::uint64_t visit) {
    if (visit != visit_) return;
    end = false;
    currentkey = kKeysPerVideo;
    engine::setShown(keysDisplay, true);
    engine::setShown(getMoreKeysButton, false);
    DisplayCurrentKey();
    UpdateDisplayPanelChest();
}
