/*
 * Pays a finished level's coins at once and only then animates them. SetReward begins a showing:
 * it stops the previous one's routines, pays, and starts the skip-button timer and the
 * RewardDisplay count. A rewarded video comes back through OnVideo, which pays a second sum and
 * has SetTextDelay put the final total in place of the count. coinsPaid ties these together as the
 * running total of what was paid.
 */
#include "screens/PrizePanel.h"

#include "ads/AdsHelper.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "screens/MoneyFx.h"
#include "screens/PlayerStats.h"
#include "screens/RewardedVideo.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

void pay(int amount, const char* reason) {
    if (PlayerStats* stats = PlayerStats::Instance()) stats->AddGold(amount, reason);
}

}  // namespace

// A multiplier of 0 or less means there is none. Reward 100, multiplier 1.5 and 20 coins pay 170;
// without the multiplier they pay 120.
int PrizePanel::Payout(int reward, double multiplier, int coins) {
    if (multiplier > 0.0) return static_cast<int>(multiplier * reward + coins);
    return reward + coins;
}

// Tripling before the cut can give more than three times Payout: reward 5 at 1.5 without coins is
// 7.5, so Payout gives 7 but this gives 22.
int PrizePanel::VideoReward(int reward, double multiplier, int coins) {
    if (multiplier > 0.0) return static_cast<int>((multiplier * reward + coins) * 3.0);
    return (coins + reward) * 3;
}

// The difference is taken in double, so it cannot overflow an int. Counting down works too: 300 to
// 0 at t = 0.5 gives 150.
int PrizePanel::CountUp(int from, int to, float t) {
    const double clamped = std::clamp(static_cast<double>(t), 0.0, 1.0);
    return static_cast<int>(from + (static_cast<double>(to) - from) * clamped);
}

std::string PrizePanel::MultiplierText(int base, double multiplier) { return fmt::format("{} X{:.15g}", base, multiplier); }

engine::GameObject* PrizePanel::bonusContainer() const {
    const engine::Text* counter = bonusCoinText.get();
    return counter != nullptr ? counter->gameObject().parent() : nullptr;
}

void PrizePanel::SetPrize(int amount) {
    if (engine::Text* t = prizeText.get()) t->text = "+" + std::to_string(amount);
}

void PrizePanel::SetBonusCounter(int amount) {
    if (engine::Text* t = bonusCoinText.get()) t->text = std::to_string(amount);
}

void PrizePanel::ShowLook(bool isWin) {
    const Look& look = isWin ? victoryLook : defeatLook;
    const Look& other = isWin ? defeatLook : victoryLook;
    if (engine::Text* t = titleHeader.get()) t->color = look.titleColor;
    engine::setShown(other.decor, false);
    engine::setShown(look.decor, true);
}

void PrizePanel::SetReward(int reward, double multiplier, int coins, bool isWin) {
    engine::RoutineScheduler& routines = engine::Runtime::current().routines();
    // A count or a delayed total left from the last showing would write over the new texts.
    routines.stopAll(*this);
    ++showing_;
    if (UIController* ui = UIController::Instance()) {
        if (engine::Text* keys = ui->keyDisplay.get()) engine::setShown(keys->gameObject().parent(), false);
    }
    totalReward = reward;
    bonusWin = multiplier;
    bonusCoin = coins;
    SetBonusCounter(coins);
    coinsPaid = Payout(reward, multiplier, coins);
    // Paid before the count starts, so leaving the screen midway costs the player nothing.
    pay(coinsPaid, multiplier > 0.0 ? "EndLevelWin" : "EndLevelLose");
    adRewardBonus = VideoReward(reward, multiplier, coins);
    if (engine::Text* t = bonusPrize.get()) t->text = std::to_string(adRewardBonus);
    if (engine::ParticleEffect* fx = winningFX.get()) {
        // A loss right after a win must not inherit the win's confetti still falling.
        if (isWin) {
            fx->Play();
        } else {
            fx->Stop();
        }
    }
    ShowLook(isWin);
    totalRewardDisplay = reward;
    if (engine::Text* t = titleHeader.get()) t->text = isWin ? "VICTORY" : "DEFEAT";
    if (engine::Text* t = prizeText.get()) t->text = "0";
    isWatchAd = false;
    engine::setShown(continueBtn.get(), false);
    engine::setShown(adBtn.get(), true);
    engine::setShown(skipBtn.get(), false);
    engine::setShown(bonusContainer(), false);
    routines.invoke(*this, kSkipDelay, [this] { ActiveSkipBtn(); });
    countUp_ = routines.start(*this, RewardDisplay());
}

// A video rewarded before the delay is over has already brought up the continue button, so skip
// stays hidden.
void PrizePanel::ActiveSkipBtn() {
    if (!isWatchAd) engine::setShown(skipBtn.get(), true);
}

// Takes one of three courses: with a multiplier, prize and counter run in opposite directions
// together; with bonus coins only, the reward counts first and the coins are then moved over;
// otherwise only the reward counts.
engine::Routine PrizePanel::RewardDisplay() {
    co_await engine::WaitSeconds{1.0F};
    float t = 0.0F;
    // Each count draws, then adds the frame's time, so the last frame drawn has t just below the end.
    const auto frame = [this, &t] { t += scene().deltaTime(); };
    if (bonusWin > 0.0) {
        engine::setShown(bonusContainer(), true);
        if (engine::Text* counter = bonusCoinText.get()) counter->text = MultiplierText(totalRewardDisplay, bonusWin);
        co_await engine::WaitSeconds{1.0F};
        if (MoneyFx* fx = moneyFX.get()) {
            const engine::GameObject* from = coinTransfrom.get();
            const glm::vec3 at = from != nullptr ? from->transform().position() : transform().position();
            fx->PlayFx(at.x, at.y, at.z);
        }
        // Changed only after the multiplier text has used the plain reward; from here on the
        // count's goal is the paid sum.
        totalRewardDisplay = coinsPaid;
        // CountUp clamps t at 1, so the numbers arrive after one second and the next second holds
        // them.
        while (t < 2.0F) {
            SetPrize(CountUp(0, totalRewardDisplay, t));
            SetBonusCounter(CountUp(totalRewardDisplay, 0, t));
            frame();
            co_await engine::NextFrame{};
        }
    } else if (bonusCoin > 0) {
        // With reward 100 and 20 coins the prize runs to 100 here, then from 100 towards 120 while
        // the counter falls from 20.
        while (t < 2.0F) {
            SetPrize(CountUp(0, totalRewardDisplay, t));
            frame();
            co_await engine::NextFrame{};
        }
        engine::setShown(bonusContainer(), true);
        t = 0.0F;
        while (t < 1.0F) {
            SetPrize(CountUp(totalRewardDisplay, totalRewardDisplay + bonusCoin, t));
            SetBonusCounter(CountUp(bonusCoin, 0, t));
            frame();
            co_await engine::NextFrame{};
        }
        engine::setShown(bonusContainer(), false);
    } else {
        while (t < 2.0F) {
            SetPrize(CountUp(0, totalRewardDisplay, t));
            frame();
            co_await engine::NextFrame{};
        }
    }
}

void PrizePanel::WatchAdToGetX3Reward() {
    if (isWatchAd) return;
    zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
    if (ads == nullptr || !ads->isGift4Show(true)) return;
    showRewardedVideo<PrizePanel>(*this, kVideoPlacement, [showing = showing_](PrizePanel& panel) { panel.OnVideo(showing); });
}

void PrizePanel::OnVideo(std::uint64_t showing) {
    // isWatchAd is set only when a reward arrives, so two requests may both be answered; this
    // check lets just the first one pay.
    if (showing != showing_ || isWatchAd) return;
    isWatchAd = true;
    pay(adRewardBonus, "X3AtFinishLevel");
    // The video adds to the level's coins: 170 already paid and 510 from the video make 680, which
    // SetTextDelay shows.
    coinsPaid += adRewardBonus;
    engine::setShown(continueBtn.get(), true);
    engine::setShown(skipBtn.get(), false);
    engine::setShown(adBtn.get(), false);
    engine::Runtime::current().routines().start(*this, SetTextDelay());
}

engine::Routine PrizePanel::SetTextDelay() {
    co_await engine::WaitSeconds{0.5F};
    // The total replaces the count-up for good: a count still running would overwrite it.
    engine::RoutineScheduler& routines = engine::Runtime::current().routines();
    if (routines.isRunning(countUp_)) {
        routines.stop(countUp_);
        SetBonusCounter(0);
        if (bonusWin <= 0.0) engine::setShown(bonusContainer(), false);
    }
    SetPrize(coinsPaid);
}
