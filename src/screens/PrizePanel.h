#pragma once

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace engine {
class ParticleEffect;
class Text;
}  // namespace engine
class MoneyFx;

// The end-of-level reward screen: pays the level's coins at once, counts them up on screen, offers
// a rewarded video for three times the amount and a skip button after a while. Every amount it
// shows is an amount it pays.
class PrizePanel final : public engine::Component {
public:
    static constexpr float kSkipDelay = 2.0F;
    static constexpr const char* kVideoPlacement = "MoreCoinWinLevel";

    int totalReward = 0;
    int bonusCoin = 0;
    double bonusWin = 0.0;
    int totalRewardDisplay = 0;
    int adRewardBonus = 0;
    bool isWatchAd = false;
    // Its parent object is the bonus counter's container.
    engine::Handle<engine::Text> bonusCoinText;
    engine::Handle<engine::Text> prizeText;
    engine::Handle<engine::Text> bonusPrize;
    engine::Handle<engine::Text> titleHeader;
    engine::Handle<engine::ParticleEffect> winningFX;
    engine::Handle<MoneyFx> moneyFX;
    engine::Handle<engine::GameObject> adBtn;
    engine::Handle<engine::GameObject> skipBtn;
    engine::Handle<engine::GameObject> continueBtn;
    engine::Handle<engine::GameObject> moreSlap;
    engine::Handle<engine::GameObject> coinTransfrom;
    // Coins this showing has paid so far: the level's coins, then the video's.
    int coinsPaid = 0;
    // How a won and a lost level look: the title's colour and the decoration shown with it.
    struct Look {
        glm::vec4 titleColor{1.0F};
        engine::Handle<engine::GameObject> decor;
    };
    Look victoryLook;
    Look defeatLook;

    void SetReward(int totalReward, double bonusWin, int bonusCoin, bool isWin);
    void WatchAdToGetX3Reward();
    void ActiveSkipBtn();

    // Coins paid at once. With a multiplier: the whole part of multiplier × reward + bonus coins,
    // in double precision (2.3 × 100 pays 229). Without one: the reward and the bonus coins.
    static int Payout(int totalReward, double bonusWin, int bonusCoin);
    // What the rewarded video pays: three times the same sum, truncated after the tripling.
    static int VideoReward(int totalReward, double bonusWin, int bonusCoin);
    // One frame of a count-up: the whole part of from + (to − from) × t, t clamped to 0..1.
    static int CountUp(int from, int to, float t);
    // "120 X1.3": the base and the multiplier with up to 15 significant digits.
    static std::string MultiplierText(int base, double multiplier);

private:
    engine::Routine RewardDisplay();
    engine::Routine SetTextDelay();
    void OnVideo(std::uint64_t showing);
    void SetPrize(int amount);
    void SetBonusCounter(int amount);
    engine::GameObject* bonusContainer() const;
    void ShowLook(bool isWin);

    engine::RoutineScheduler::Id countUp_ = 0;
    // Counts showings, so a video answer meant for an earlier showing pays nothing.
    std::uint64_t showing_ = 0;
};
