#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Button;
class Image;
}  // namespace engine
class SkinItemButton;

// The skin shop: pages of skin slots with their tabs; owned skins are worn by a tap, coins buy a
// random locked skin of the shown page at the page's price, and a video pays coins.
class SkinPanel final : public engine::Component {
public:
    static constexpr int kVideoCoins = 500;
    static constexpr float kFlashSeconds = 0.3F;
    static constexpr int kMinWalk = 10;
    static constexpr int kMaxWalk = 19;
    static constexpr const char* kVideoPlacement = "ShopSkin";

    int currentPage = 0;
    glm::vec4 tabSelectColor{1.0F};
    glm::vec4 tabNormalColor{1.0F};
    glm::vec4 dotSelectColor{1.0F};
    glm::vec4 dotNormalColor{1.0F};
    // Every child of a page carries one SkinItemButton.
    std::vector<engine::Handle<engine::GameObject>> pages;
    std::vector<engine::Handle<engine::Image>> tabBtn;
    // Its first child's second child holds the price text.
    engine::Handle<engine::Button> btnUnlock;
    engine::Handle<engine::Button> adBtn;

    void OnEnable() override;

    void SelectPage(int index);
    void UnlockRandom();
    void WatchAdsToGetGold();
    void CheckPage();
    void LoadSkinOwned();
    void SelectCurrentOutFit();
    void DeSelectAll();
    void ResetPage();
    void ResetTab();
    // While the buying walk runs: a second press would pay twice for one page.
    bool buying() const { return buying_; }

    // Page p (from 0) sells its skins at 1000 (p + 1) coins.
    static int PagePrice(int page) { return 1000 * (page + 1); }

private:
    engine::Routine UnlockItem();
    std::vector<SkinItemButton*> slotsOf(int page) const;
    std::vector<SkinItemButton*> allSlots() const;
    void SetPrice(int coins);

    bool buying_ = false;
};
