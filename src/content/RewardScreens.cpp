/*
 * Builds the treasure-chest screen and the surprise-gift screen on the canvas. Each gets a root
 * with its panel component, a popup card, and pictures and buttons put together from UiFactory
 * parts. The panel component receives handles to the pieces it has to show, hide or fill in, and
 * UIController receives a handle to the panel. Button presses go to the panel or, for the ways
 * out, hide the screen and are also registered with UIController. Controls that share a spot are
 * built together, with the ones not wanted at first switched off.
 */
#include "content/RewardScreens.h"

#include "content/CharacterClips.h"
#include "content/EndScreens.h"
#include "content/Palette.h"
#include "content/UiFactory.h"
#include "content/UiIcons.h"
#include "core/UIController.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "screens/ChestOpenButton.h"
#include "screens/ChestRewardPanel.h"
#include "screens/MoneyFx.h"
#include "screens/SurpriseGiftPanel.h"

#include <string>

using engine::GameObject;
using engine::Handle;
using engine::UiStretch;

namespace {

// Anchors to the middle of the parent's bottom edge, so a positive y offset lifts a control up
// from there.
constexpr glm::vec2 kBottom{0.0F, -0.5F};
// The chest's appearance sets its scale to 70: its picture is drawn in units of 1/70 pixel.
constexpr float kChestScale = 70.0F;
constexpr glm::vec4 kWood{0.62F, 0.36F, 0.16F, 1.0F};
constexpr glm::vec4 kWoodDark{0.45F, 0.24F, 0.10F, 1.0F};

engine::Panel& shape(GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, glm::vec4 color,
                     const char* picture) {
    engine::Panel& p = UiFactory::panel(parent, name, {.size = size, .offset = at}, color);
    p.picture = picture;
    return p;
}

// A closed chest 180 × 150 pixels at the chest's scale: a wooden body, a darker lid, gold bands
// and a lock.
GameObject& chestPicture(GameObject& slot) {
    // Every size and offset in the chest has to be multiplied by u, because the scale enlarges
    // both. A width of 180 becomes about 2.57 units, and 70 times that is 180 pixels again; a bare
    // 180 would come out 12600 pixels wide.
    constexpr float u = 1.0F / kChestScale;
    GameObject& chest = UiFactory::rect(slot, "Chest", {.size = {180 * u, 150 * u}});
    // In pixels the body spans -75 to 25 and the lid 15 to 75, so they overlap by 10 and leave no
    // gap, and together fill the 150 of height. The lock spans -10 to 30 and covers that seam.
    shape(chest, "Body", {180 * u, 100 * u}, {0, -25 * u}, kWood, "rounded");
    shape(chest, "Lid", {190 * u, 60 * u}, {0, 45 * u}, kWoodDark, "rounded");
    for (float x : {-55.0F, 55.0F}) shape(chest, "Band", {18 * u, 150 * u}, {x * u, 0}, palette::kGold, "");
    shape(chest, "Lock", {40 * u, 40 * u}, {0, 10 * u}, palette::kGold, "circle");
    return chest;
}

engine::ParticleEffect& burst(GameObject& parent, int count) {
    // Zero size with stretch both ways makes the effect's area match its parent, so the confetti
    // covers the whole screen it is built on.
    GameObject& obj = UiFactory::rect(parent, "OpenFx", {.size = {0, 0}, .stretch = UiStretch::Both});
    auto& fx = obj.addComponent<engine::ParticleEffect>();
    fx.settings.look = "confetti";
    fx.settings.count = count;
    fx.settings.duration = 1.2F;
    return fx;
}

// A coin icon beside an amount; returns the amount's text, whose parent is the container.
engine::Text& coinAmount(GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, float fontSize) {
    GameObject& box = UiFactory::rect(parent, name, {.size = size, .offset = at});
    // Everything scales with the height. In a 230 by 90 box the icon is 63 square with its centre
    // 36 from the left edge, so it ends at 67.5. The text is 158 wide and starts at 72, just clear
    // of the icon.
    engine::Image& icon = UiFactory::image(
        box, "Icon", {.size = {size.y * 0.7F, size.y * 0.7F}, .anchor = {-0.5F, 0}, .offset = {size.y * 0.4F, 0}},
        palette::kGold);
    icon.picture = "circle";
    engine::Text& text = UiFactory::text(box, "Amount", {.size = {size.x - size.y * 0.8F, size.y}, .offset = {size.y * 0.4F, 0}},
                                         "0", fontSize, palette::kInk);
    return text;
}

void leadsOn(engine::Button& control, engine::Component& owner, GameObject& screen, UIController& ui) {
    // The parameter is itself a reference, so the lambda refers to the screen object and stays
    // valid after this function returns. The screen must exist for as long as the button can be
    // pressed.
    control.addListener(owner, [&screen] { screen.setActive(false); });
    ui.backToMenuWithCheck.emplace_back(control);
}

// Wires each chest to the shared panel, coin flight and confetti, so those are made before the
// loop that hands them out.
void chestScreen(GameObject& canvas, UIController& ui) {
    GameObject& root = UiFactory::screen(canvas, "ChestRewardPanel");
    auto& panel = root.addComponent<ChestRewardPanel>();
    ui.chestRewardPanel = Handle<ChestRewardPanel>(panel);
    GameObject& card = UiFactory::popup(root, "TREASURE!", palette::kKey);

    // Three rows of three chests between the title and the bottom controls.
    GameObject& holder = UiFactory::rect(card, "Chests", {.size = {840, 700}, .offset = {0, 20}});
    panel.chestHolder = Handle<GameObject>(holder);
    MoneyFx& coins = EndScreens::flyingCoins(root);
    // One burst serves all the chests. It hangs from the screen's root, so hiding a chest does not
    // cut it short.
    engine::ParticleEffect& fx = burst(root, 40);
    for (int i = 0; i < RewardScreens::kChests; ++i) {
        // The column is i % 3 and the row i / 3. For i = 5 that is column 2, row 1, giving x = 270
        // and y = 0. Slots of 240 by 200 leave gaps of 30 and 20. A tenth chest would land at y =
        // -440, below the holder's lower edge at -350.
        const glm::vec2 at{static_cast<float>(i % 3 - 1) * 270.0F, 220.0F - static_cast<float>(i / 3) * 220.0F};
        GameObject& slot = UiFactory::rect(holder, "Chest" + std::to_string(i + 1), {.size = {240, 200}, .offset = at});
        slot.addComponent<engine::Button>();
        auto& animator = slot.addComponent<engine::Animator>();
        animator.setController(CharacterClips::chest());
        auto& chest = slot.addComponent<ChestOpenButton>();
        chest.anim = Handle<engine::Animator>(animator);
        chest.chest = Handle<GameObject>(chestPicture(slot));
        chest.chestRewardPanel = Handle<ChestRewardPanel>(panel);
        // The amount is centred on the slot, just as the chest picture is, so the two occupy the
        // same place.
        chest.coinRewardText = coinAmount(slot, "Reward", {230, 90}, {0, 0}, 60);
        chest.coinFX = Handle<MoneyFx>(coins);
        chest.OpenEffect = Handle<engine::ParticleEffect>(fx);
    }

    // The keys left and the end-of-keys controls share the bottom of the card: never both.
    engine::Panel& keys = UiFactory::panel(card, "Keys", {.size = {420, 130}, .anchor = kBottom, .offset = {0, 110}},
                                           palette::kPill);
    keys.picture = "rounded";
    UiFactory::text(keys.gameObject(), "Count", {.size = {150, 120}, .offset = {90, 0}}, "3", 80, palette::kWhite);
    UiIcons::key(keys.gameObject(), {.size = {110, 110}, .offset = {-80, 0}}, palette::kKey, palette::kKeyHole);
    // The panel is given the container and not the count text, so hiding it takes the icon and the
    // number away together.
    panel.keysDisplay = Handle<GameObject>(keys.gameObject());

    // The caption is empty because the button carries two lines of its own. At 400 wide and
    // offsets of -210 and 210, this button and the next leave 20 between them, and both reach into
    // the space of the keys display.
    engine::Button& more = UiFactory::button(card, "GetMoreKeys", {.size = {400, 150}, .anchor = kBottom, .offset = {-210, 110}},
                                             palette::kAccent, "");
    UiFactory::text(more.gameObject(), "Label", {.size = {380, 70}, .offset = {0, 28}}, "+2 KEYS", 56, palette::kWhite);
    UiFactory::text(more.gameObject(), "Hint", {.size = {380, 50}, .offset = {0, -38}}, "watch a video", 38, palette::kInk);
    more.addListener(panel, [&panel] { panel.WatchAdToGetMoreKeys(); });
    panel.getMoreKeysButton = Handle<GameObject>(more.gameObject());

    engine::Button& cont = UiFactory::button(card, "Continue", {.size = {400, 150}, .anchor = kBottom, .offset = {210, 110}},
                                             palette::kPrimary, "CONTINUE", 60);
    leadsOn(cont, panel, root, ui);
    panel.continueButton = Handle<GameObject>(cont.gameObject());
    // The screen opens with the keys display showing and both end-of-keys controls hidden; the
    // panel holds the handles to swap them.
    more.gameObject().setActive(false);
    cont.gameObject().setActive(false);
}

// A wrapped present: a box, its lid and a ribbon both ways.
GameObject& giftPicture(GameObject& card) {
    // Unlike the chest, this is laid out in plain pixels. The box spans -170 to 60 and the lid 50
    // to 130, overlapping by 10, and the bows end at 180, exactly the top of the 360 square.
    GameObject& box = UiFactory::rect(card, "GiftBox", {.size = {360, 360}, .offset = {0, 90}});
    shape(box, "Box", {300, 230}, {0, -55}, palette::kDanger, "rounded");
    shape(box, "Lid", {340, 80}, {0, 90}, {0.80F, 0.16F, 0.24F, 1.0F}, "rounded");
    shape(box, "RibbonUp", {56, 310}, {0, -20}, palette::kGold, "");
    shape(box, "RibbonAcross", {300, 40}, {0, -60}, palette::kGold, "");
    for (float x : {-45.0F, 45.0F}) shape(box, "Bow", {80, 60}, {x, 150}, palette::kGold, "circle");
    return box;
}

void surpriseScreen(GameObject& canvas, UIController& ui) {
    GameObject& root = UiFactory::screen(canvas, "SurpriseGiftPanel");
    auto& panel = root.addComponent<SurpriseGiftPanel>();
    ui.surpriseGift = Handle<SurpriseGiftPanel>(panel);
    GameObject& card = UiFactory::popup(root, "SURPRISE!", palette::kKey);

    panel.giftBox = Handle<GameObject>(giftPicture(card));
    // Has the same offset as the gift box, so the reward appears where the box stood. It stays
    // hidden until the panel shows it.
    GameObject& reward = UiFactory::rect(card, "GiftReward", {.size = {600, 400}, .offset = {0, 90}});
    panel.textCoinReward = coinAmount(reward, "Coins", {460, 140}, {0, 0}, 110);
    panel.giftReward = Handle<GameObject>(reward);
    reward.setActive(false);
    // Placed on the root and not in the box, so the confetti keeps playing when the box is
    // switched off.
    panel.fxOpen = burst(root, 100);

    engine::Button& open = UiFactory::button(card, "GetGift", {.size = {700, 180}, .anchor = kBottom, .offset = {0, 370}},
                                             palette::kAccent, "");
    UiFactory::text(open.gameObject(), "Label", {.size = {660, 90}, .offset = {0, 30}}, "OPEN IT", 72, palette::kWhite);
    UiFactory::text(open.gameObject(), "Hint", {.size = {660, 50}, .offset = {0, -48}}, "watch a video", 40, palette::kInk);
    open.addListener(panel, [&panel] { panel.WatchAdToGetGift(); });
    panel.getGiftBtn = Handle<GameObject>(open.gameObject());

    // Skip and continue share the bottom spot: the screen never shows both.
    engine::Button& skip = UiFactory::button(card, "Skip", {.size = {420, 120}, .anchor = kBottom, .offset = {0, 150}},
                                             palette::kGreyOut, "NO, THANKS", 52);
    // Skip and continue leave the screen in the same way; which of them appears is up to the
    // panel.
    leadsOn(skip, panel, root, ui);
    panel.skipBtn = Handle<GameObject>(skip.gameObject());
    engine::Button& cont = UiFactory::continueButton(card);
    leadsOn(cont, panel, root, ui);
    panel.continueBtn = Handle<GameObject>(cont.gameObject());
    // At first the open button is the only one showing, so neither way out can be pressed until
    // the panel reveals one.
    skip.gameObject().setActive(false);
    cont.gameObject().setActive(false);
}

}  // namespace

// Afterwards both panel handles in ui are set and backToMenuWithCheck has gained three buttons:
// the gift's skip and continue, then the chests' continue. A second call would append three more
// and point the handles at the newer panels.
void RewardScreens::build(GameObject& canvas, UIController& ui) {
    surpriseScreen(canvas, ui);
    chestScreen(canvas, ui);
}
