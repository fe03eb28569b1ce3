#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <cstdint>

// The chest screen opened by three keys: a row of closed chests appearing one after another and
// three keys to spend on them, then a video for two more keys, or continue. Its continue control
// is wired by the scene to close it and lead on.
class ChestRewardPanel final : public engine::Component {
public:
    static constexpr int kKeysPerVisit = 3;
    static constexpr int kKeysPerVideo = 2;
    static constexpr float kFirstDelay = 0.1F;
    static constexpr float kDelayStep = 0.08F;
    static constexpr const char* kVideoPlacement = "GetMoreKey";

    // Its first child carries the text of the keys left.
    engine::Handle<engine::GameObject> keysDisplay;
    engine::Handle<engine::GameObject> getMoreKeysButton;
    engine::Handle<engine::GameObject> continueButton;
    // Each child is a chest with a ChestOpenButton.
    engine::Handle<engine::GameObject> chestHolder;
    float time = 0.0F;
    bool end = false;
    int currentkey = 0;
    int currentChest = 0;
    bool hasOpenSkin = false;

    void OnEnable() override;

    void Enable(int id, float delaySeconds);
    void DisplayCurrentKey();
    void UpdateDisplayPanelChest();
    void WatchAdToGetMoreKeys();

private:
    void OnVideo(std::uint64_t visit);

    // Counts visits, so a video answer meant for an earlier visit gives no keys.
    std::uint64_t visit_ = 0;
};
