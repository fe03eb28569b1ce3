#include "content/MenuScreens.h"

#include "content/Palette.h"
#include "content/UiFactory.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <string>

using engine::GameObject;
using engine::UiStretch;

namespace {

constexpr glm::vec2 kTop{0.0F, 0.5F};
constexpr glm::vec2 kBottom{0.0F, -0.5F};

// Every opener shows its screen and every close control hides it: scene wiring, tied to the button.
void opens(engine::Button* opener, GameObject& screen) {
    engine::Handle<GameObject> target(screen);
    if (opener != nullptr) {
        opener->addListener([target] {
            if (GameObject* s = target.get()) s->setActive(true);
        });
    }
}

void closes(engine::Button& control, GameObject& screen) {
    engine::Handle<GameObject> target(screen);
    control.addListener([target] {
        if (GameObject* s = target.get()) s->setActive(false);
    });
}

// The bonus gift: a meter towards a skin, the gift on show, a video offer and two ways out.
GameObject& bonusGift(GameObject& canvas) {
    GameObject& root = UiFactory::screen(canvas, "BonusGiftPanel");
    GameObject& card = UiFactory::popup(root, "BONUS GIFT", palette::kKey);
    GameObject& container = UiFactory::rect(card, "GiftContainer", {.size = {420, 420}, .offset = {0, 170}});
    UiFactory::rect(container, "GiftIcon", {.size = {0, 0}, .stretch = UiStretch::Both});
    // The meter: the fill image is its first child and the percentage text its second.
    engine::Panel& meter = UiFactory::panel(card, "ProcessItem", {.size = {700, 90}, .offset = {0, -110}}, palette::kGaugeBack);
    meter.picture = "rounded";
    engine::Image& fill =
        UiFactory::image(meter.gameObject(), "Fill", {.size = {-12, -12}, .stretch = UiStretch::Both}, palette::kAccent);
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.setFillAmount(0.0F);
    UiFactory::text(meter.gameObject(), "Percent", {.size = {0, 0}, .stretch = UiStretch::Both}, "0%", 56, palette::kWhite);
    UiFactory::button(card, "WatchAds", {.size = {620, 160}, .anchor = kBottom, .offset = {0, 340}}, palette::kAccent, "GET IT NOW", 64);
    closes(UiFactory::continueButton(card), root);
    closes(UiFactory::button(card, "Skip", {.size = {240, 90}, .anchor = kBottom, .offset = {0, 40}}, palette::kGreyOut, "skip", 44),
           root);
    return root;
}

// The skin shop: pages of skins with their tabs, a random unlock for coins and a video for coins.
GameObject& shop(GameObject& canvas) {
    GameObject& root = UiFactory::screen(canvas, "ShopPanel");
    GameObject& card = UiFactory::popup(root, "SKINS", palette::kInfo);
    constexpr int kPages = 2;
    constexpr int kPerPage = 6;
    for (int page = 0; page < kPages; ++page) {
        GameObject& grid = UiFactory::rect(card, "Page" + std::to_string(page + 1), {.size = {840, 560}, .offset = {0, 90}});
        for (int i = 0; i < kPerPage; ++i) {
            const int skin = page * kPerPage + i + 1;
            if (skin > 11) break;
            const float x = static_cast<float>(i % 3 - 1) * 270.0F;
            const float y = i < 3 ? 140.0F : -140.0F;
            engine::Button& slot = UiFactory::button(grid, "Skin" + std::to_string(skin), {.size = {240, 240}, .offset = {x, y}},
                                                     palette::kCard, "");
            slot.gameObject().getComponent<engine::Panel>()->color = {0.92F, 0.90F, 1.0F, 1.0F};
            // The preview's object name is the skin's name.
            UiFactory::text(slot.gameObject(), "head" + std::to_string(skin), {.size = {0, 0}, .stretch = UiStretch::Both},
                            std::to_string(skin), 72, palette::kInk);
            engine::Panel& lock = UiFactory::panel(slot.gameObject(), "LockBg", {.size = {0, 0}, .stretch = UiStretch::Both},
                                                   palette::kGreyOut);
            lock.picture = "rounded";
            engine::Panel& select = UiFactory::panel(slot.gameObject(), "SelectBg", {.size = {20, 20}, .stretch = UiStretch::Both},
                                                     {0.18F, 0.80F, 0.44F, 0.35F});
            select.picture = "rounded";
            select.gameObject().setActive(false);
        }
        if (page > 0) grid.setActive(false);
        engine::Image& tab = UiFactory::image(card, "Tab" + std::to_string(page + 1),
                                              {.size = {120, 24}, .offset = {static_cast<float>(page) * 150.0F - 75.0F, -230}},
                                              page == 0 ? palette::kInfo : palette::kGreyOut);
        tab.picture = "rounded";
    }
    // The unlock button's first child's second child holds the price.
    engine::Button& unlock = UiFactory::button(card, "BtnUnlock", {.size = {400, 160}, .anchor = kBottom, .offset = {-210, 330}},
                                               palette::kAccent, "");
    GameObject& face = UiFactory::rect(unlock.gameObject(), "Face", {.size = {0, 0}, .stretch = UiStretch::Both});
    UiFactory::text(face, "Caption", {.size = {380, 70}, .anchor = kTop, .offset = {0, -45}}, "UNLOCK", 52, palette::kWhite);
    UiFactory::text(face, "Price", {.size = {380, 70}, .anchor = kBottom, .offset = {0, 45}}, "500", 52, palette::kWhite);
    UiFactory::button(card, "AdBtn", {.size = {400, 160}, .anchor = kBottom, .offset = {210, 330}}, palette::kDanger, "+ COINS", 56);
    closes(UiFactory::continueButton(card, "CLOSE"), root);
    return root;
}

// Settings: the sound and vibration switches and the review prompt.
GameObject& settings(GameObject& canvas) {
    GameObject& root = UiFactory::screen(canvas, "SettingPanel");
    GameObject& card = UiFactory::popup(root, "SETTINGS", palette::kInfo);
    const char* rows[] = {"AudioButton", "VibrationButton", "RattingButton"};
    const char* labels[] = {"SOUND", "VIBRATION", "RATE US"};
    for (int i = 0; i < 3; ++i) {
        UiFactory::button(card, rows[i], {.size = {620, 170}, .offset = {0, 230.0F - 220.0F * static_cast<float>(i)}},
                          i < 2 ? palette::kPrimary : palette::kAccent, labels[i], 64);
    }
    closes(UiFactory::continueButton(card, "CLOSE"), root);
    return root;
}

}  // namespace

void MenuScreens::build(engine::GameObject& canvas, const Openers& openers) {
    GameObject& gift = bonusGift(canvas);
    GameObject& skins = shop(canvas);
    GameObject& options = settings(canvas);
    opens(openers.bonusGift, gift);
    opens(openers.shop, skins);
    opens(openers.settings, options);
    for (GameObject* s : {&gift, &skins, &options}) s->setActive(false);
}
