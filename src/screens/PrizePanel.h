#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Text;
}

// The end-of-level reward screen: pays the level's coins and shows them. The count-up, the
// flying coins, the video offer and the skip button come with the reward screens.
class PrizePanel final : public engine::Component {
public:
    int totalReward = 0;
    int bonusCoin = 0;
    double bonusWin = 0.0;
    int adRewardBonus = 0;
    engine::Handle<engine::Text> prizeText;
    engine::Handle<engine::Text> titleHeader;

    void SetReward(int totalReward, double bonusWin, int bonusCoin, bool isWin);

    // Coins paid at once for a level's base reward, plane multiplier and bonus coins.
    static int payout(int totalReward, double bonusWin, int bonusCoin);
};
