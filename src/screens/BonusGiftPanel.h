#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string>

// The bonus-gift screen: each showing adds 20 % to the stored meter towards the next gift skin;
// a full meter offers the skin for a video, or skip. Its continue and skip controls are wired by
// the scene to close it.
class BonusGiftPanel final : public engine::Component {
public:
    static constexpr int kStep = 20;
    static constexpr int kFull = 100;
    static constexpr int kMaxDraws = 50;
    static constexpr const char* kVideoPlacement = "BonusGiftPanel";

    // The meter: its first child is the fill image, its second the percentage text.
    engine::Handle<engine::GameObject> processItem;
    engine::Handle<engine::GameObject> continueButton;
    engine::Handle<engine::GameObject> watchAdsButton;
    engine::Handle<engine::GameObject> skipButton;
    // Holder of the gift model; its parent is the gift's container.
    engine::Handle<engine::GameObject> giftIcon;
    engine::Handle<engine::GameObject> currentGift;
    int currentProcessValue = 0;
    std::string currentGiftIcon;
    float processValue = 0.0F;
    float time = 0.0F;
    int count4ranitem = 0;

    void OnEnable() override;

    void DisplayGiftIcon();
    // Chooses the next gift among the skins not owned and stores it; keeps the stored one when
    // kMaxDraws draws find none.
    void RandomItem();
    void WatchAdToGetItem();

    // The meter a showing starts from: the stored progress read as a step of the cycle 0, 20, …, 80.
    // A value written by another build or by hand that is off the cycle or out of range would
    // otherwise never land on 100, so the gift would never be offered.
    static int StartValue(int stored);

private:
    engine::Routine ActiveContinueButton();
    void ShowMeter(int percent);
    void OnVideo(std::uint64_t showing);

    std::uint64_t showing_ = 0;
    bool paid_ = false;
};
