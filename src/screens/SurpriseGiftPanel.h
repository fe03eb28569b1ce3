#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string>

namespace engine {
class ParticleEffect;
class Text;
}  // namespace engine

// The screen that opens a gift box collected on the track: a video opens the box, which holds
// coins or, rarely, a skin not owned yet; skip is offered after 2 s. Its continue and skip controls
// are wired by the scene to close it and lead on.
class SurpriseGiftPanel final : public engine::Component {
public:
    static constexpr float kSkipDelay = 2.0F;
    static constexpr int kMaxSkinDraws = 20;
    // Draws of 0 to 99 at or below this pay coins.
    static constexpr int kCoinsUpTo = 90;
    static constexpr const char* kVideoPlacement = "SurpriseGift";
    static constexpr const char* kReason = "OpenSurpriseGift";

    engine::Handle<engine::Text> textCoinReward;
    // The group shown after opening; skin models are created under it.
    engine::Handle<engine::GameObject> giftReward;
    engine::Handle<engine::GameObject> skipBtn;
    engine::Handle<engine::GameObject> getGiftBtn;
    engine::Handle<engine::GameObject> continueBtn;
    engine::Handle<engine::GameObject> giftBox;
    engine::Handle<engine::ParticleEffect> fxOpen;
    engine::Handle<engine::GameObject> itemHead;
    bool isOpenGift = false;
    int countCheck = 0;

    void OnEnable() override;

    void ActiveSkipBtn();
    void WatchAdToGetGift();
    // Opens the box with a draw r of 0 to 99 and pays what it holds.
    void OpenBox();
    void OpenBox(int r);
    std::string RandomItem();

    // The coins a box holds on stored level L: from 20 L + 200 up to, not including, 30 L + 300.
    static int MinCoins(int level) { return 20 * level + 200; }
    static int CoinsEnd(int level) { return 30 * level + 300; }

private:
    void OnVideo(std::uint64_t showing);

    // Counts showings, so a video answer meant for an earlier showing opens nothing.
    std::uint64_t showing_ = 0;
};
