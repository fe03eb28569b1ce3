/*
 * Builds the menu's popup screens and hands each screen's component handles to the controls it has
 * to drive. Each builder works outside in: screen root, component, card, then the controls on the
 * card. Clicks either call a method of that component, ask for a progress reset, or show or hide a
 * root. Some components reach texts by child position, so the order in which children are added is
 * part of the contract. The screens are built active and hidden once they are complete.
 */
#include "content/MenuScreens.h"

#include "content/Palette.h"
#include "content/SkinPieces.h"
#include "content/UiFactory.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "save/ProgressReset.h"
#include "screens/BonusGiftPanel.h"
#include "screens/SettingsController.h"
#include "screens/SkinItemButton.h"
#include "screens/SkinPanel.h"

#include <string>

using engine::GameObject;
using engine::Handle;
using engine::UiStretch;

namespace {

// Anchors run from -0.5 to 0.5 across the parent with zero at its centre. Offsets from the bottom
// edge are therefore positive and those from the top edge negative.
constexpr glm::vec2 kTop{0.0F, 0.5F};
constexpr glm::vec2 kBottom{0.0F, -0.5F};

// Every opener shows its screen and every close control hides it: scene wiring, tied to the button.
void opens(engine::Button* opener, GameObject& screen) {
    // The listener keeps a handle, not a reference, and looks it up at every press, so a press
    // that finds no screen does nothing.
    engine::Handle<GameObject> target(screen);
    // Openers default to null. A missing one leaves its screen built but without a button to show
    // it.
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
    auto& panel = root.addComponent<BonusGiftPanel>();
    GameObject& card = UiFactory::popup(root, "BONUS GIFT", palette::kKey);
    // The gift model is placed 2.6 of its scale below its holder, centred on the container.
    // Low enough that the tallest head piece on the head stays clear of the title.
    GameObject& container = UiFactory::rect(card, "GiftContainer", {.size = {360, 360}, .offset = {0, 140}});
    // Zero size with both axes stretched means exactly the container's 360 by 360.
    panel.giftIcon = Handle<GameObject>(UiFactory::rect(container, "GiftIcon", {.size = {0, 0}, .stretch = UiStretch::Both}));
    // The meter: the fill image is its first child and the percentage text its second.
    engine::Panel& meter = UiFactory::panel(card, "ProcessItem", {.size = {700, 80}, .offset = {0, -95}}, palette::kGaugeBack);
    meter.picture = "rounded";
    // On a stretched axis the size is a difference from the parent: -12 turns the 700 by 80 meter
    // into a 688 by 68 fill, leaving a rim of 6 on each side.
    engine::Image& fill = UiFactory::image(meter.gameObject(), "Fill", {.size = {-12, -12}, .stretch = UiStretch::Both},
                                           palette::kAccent);
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    // Starts empty to agree with the "0%" text added next.
    fill.setFillAmount(0.0F);
    UiFactory::text(meter.gameObject(), "Percent", {.size = {0, 0}, .stretch = UiStretch::Both}, "0%", 56, palette::kWhite);
    panel.processItem = Handle<GameObject>(meter.gameObject());
    engine::Button& watch = UiFactory::button(card, "WatchAds", {.size = {620, 160}, .anchor = kBottom, .offset = {0, 320}},
                                              palette::kAccent, "");
    // The button is made with an empty caption because it carries two lines of its own, one above
    // the centre and one below.
    UiFactory::text(watch.gameObject(), "Label", {.size = {600, 80}, .offset = {0, 25}}, "GET IT NOW", 64, palette::kWhite);
    UiFactory::text(watch.gameObject(), "Hint", {.size = {600, 50}, .offset = {0, -45}}, "watch a video", 40, palette::kInk);
    watch.addListener(panel, [&panel] { panel.WatchAdToGetItem(); });
    panel.watchAdsButton = Handle<GameObject>(watch.gameObject());
    engine::Button& cont = UiFactory::continueButton(card);
    closes(cont, root);
    panel.continueButton = Handle<GameObject>(cont.gameObject());
    // Skip and continue share the bottom spot: the screen never shows both.
    engine::Button& skip = UiFactory::button(card, "Skip", {.size = {420, 120}, .anchor = kBottom, .offset = {0, 150}},
                                             palette::kGreyOut, "NO, THANKS", 52);
    closes(skip, root);
    // The panel gets handles to both bottom buttons, as nothing is hidden here: until it switches
    // one off they overlap.
    panel.skipButton = Handle<GameObject>(skip.gameObject());
    return root;
}

// One slot of the shop: the skin's icon (named after the skin), a lock over it while locked, and
// the frames of the worn skin and of the buying walk.
void skinSlot(GameObject& page, SkinPanel& shop, int skin, glm::vec2 at) {
    engine::Button& button = UiFactory::button(page, "Slot" + std::to_string(skin), {.size = {230, 230}, .offset = at},
                                               {0.92F, 0.90F, 1.0F, 1.0F}, "");
    GameObject& slot = button.gameObject();
    auto& item = slot.addComponent<SkinItemButton>();
    // The skin number is not stored on the item; what differs from slot to slot is the object's
    // name, its place and the icon.
    item.skinPanel = Handle<SkinPanel>(shop);
    // Children are added back to front: worn frame, highlight, icon, lock. The frame grows the 230
    // slot to 246, so 8 stick out on each side.
    engine::Panel& select = UiFactory::panel(slot, "SelectBg", {.size = {16, 16}, .stretch = UiStretch::Both}, palette::kPrimary);
    select.picture = "rounded";
    // Shrinks the 246 frame back to 230 in the slot's own face colour, so only the rim of 8 stays
    // visible.
    UiFactory::panel(select.gameObject(), "Inner", {.size = {-16, -16}, .stretch = UiStretch::Both}, {0.92F, 0.90F, 1.0F, 1.0F})
        .picture = "rounded";
    item.selectBG = Handle<GameObject>(select.gameObject());
    engine::Panel& flash = UiFactory::panel(slot, "HighLight", {.size = {0, 0}, .stretch = UiStretch::Both}, palette::kGold);
    flash.picture = "rounded";
    item.hightLightBg = Handle<GameObject>(flash.gameObject());
    item.item = Handle<GameObject>(SkinPieces::icon(slot, SkinPieces::name(skin), skin, {.size = {190, 190}, .offset = {0, 12}}));
    // The lock dims the icon and sits in a corner, so what a purchase may give stays in view.
    engine::Panel& lock = UiFactory::panel(slot, "LockBg", {.size = {0, 0}, .stretch = UiStretch::Both},
                                           {0.20F, 0.18F, 0.30F, 0.40F});
    lock.picture = "rounded";
    // Anchored to the lower right corner. Half the padlock is 35 by 40, so the offset of -45 and
    // 50 leaves a gap of 10 to both edges.
    GameObject& padlock = UiFactory::rect(lock.gameObject(), "Padlock",
                                          {.size = {70, 80}, .anchor = {0.5F, -0.5F}, .offset = {-45, 50}});
    // The hole is painted on the shackle, not cut out of it. The body comes last and covers the
    // lower ends: the shackle reaches down to -7 while the body's top is at 11.
    engine::Panel& shackle = UiFactory::panel(padlock, "Shackle", {.size = {44, 50}, .offset = {0, 18}}, palette::kWhite);
    shackle.picture = "rounded";
    UiFactory::panel(shackle.gameObject(), "Hole", {.size = {22, 34}, .offset = {0, 6}}, {0.42F, 0.40F, 0.50F, 1.0F}).picture =
        "rounded";
    UiFactory::panel(padlock, "Body", {.size = {66, 50}, .offset = {0, -14}}, palette::kWhite).picture = "rounded";
    item.lockBg = Handle<GameObject>(lock.gameObject());
    // The frame and the highlight start hidden but the lock stays on, so a slot looks locked until
    // its component changes it.
    select.gameObject().setActive(false);
    flash.gameObject().setActive(false);
}

// The skin shop: pages of skins with their tabs, a random unlock for coins and a video for coins.
GameObject& shop(GameObject& canvas) {
    GameObject& root = UiFactory::screen(canvas, "ShopPanel");
    auto& panel = root.addComponent<SkinPanel>();
    panel.tabSelectColor = palette::kInfo;
    panel.tabNormalColor = palette::kGreyOut;
    panel.dotSelectColor = palette::kInfo;
    panel.dotNormalColor = palette::kGreyOut;
    GameObject& card = UiFactory::popup(root, "SKINS", palette::kInfo);
    constexpr int kPerPage = 6;
    // Rounds up so that a part-filled last page still counts: 13 skins would give (13 + 5) / 6 = 3
    // pages.
    const int pages = (SkinPieces::kCount + kPerPage - 1) / kPerPage;
    for (int page = 0; page < pages; ++page) {
        // All pages lie on the same spot and none is hidden here; the tabs choose between them
        // through SelectPage.
        GameObject& grid = UiFactory::rect(card, "Page" + std::to_string(page + 1), {.size = {840, 500}, .offset = {0, 100}});
        panel.pages.emplace_back(grid);
        for (int i = 0; i < kPerPage; ++i) {
            // Skins count from 1 while pages and slots count from 0: page 1, slot 2 is skin 9. The
            // break leaves the last page short when the skins run out.
            const int skin = page * kPerPage + i + 1;
            if (skin > SkinPieces::kCount) break;
            // Three columns at -260, 0 and 260, in two rows. Slot 4 has 4 % 3 - 1 = 0 and lands in
            // the middle of the lower row. Slots of 230 leave 30 between columns.
            skinSlot(grid, panel, skin, {static_cast<float>(i % 3 - 1) * 260.0F, i < 3 ? 130.0F : -130.0F});
        }
        // Centres the row of tabs whatever their number: three pages give -200, 0 and 200, two
        // give -100 and 100. The division is done in float because an even count needs the half.
        const float x = (static_cast<float>(page) - static_cast<float>(pages - 1) / 2.0F) * 200.0F;
        engine::Button& tab = UiFactory::button(card, "Tab" + std::to_string(page + 1), {.size = {170, 70}, .offset = {x, -195}},
                                                palette::kGreyOut, std::to_string(page + 1), 44);
        // The tab's face is its image: the shop tints it.
        auto& tint = tab.gameObject().addComponent<engine::Image>();
        tint.picture = "rounded";
        tint.color = palette::kGreyOut;
        // The button's own panel is made transparent so that it does not show along with the
        // tinted image. This relies on UiFactory::button having given the tab a Panel.
        tab.gameObject().getComponent<engine::Panel>()->color = {0, 0, 0, 0};
        // Filled in the same loop as the pages, so one index serves both lists. SelectPage gets
        // that zero-based index, though the caption shows one more.
        panel.tabBtn.emplace_back(tint);
        // The page is captured by value because the loop variable moves on; each tab must keep its
        // own number.
        tab.addListener(panel, [&panel, page] { panel.SelectPage(page); });
    }
    // The unlock button's first child's second child holds the price.
    engine::Button& unlock = UiFactory::button(card, "BtnUnlock", {.size = {400, 150}, .anchor = kBottom, .offset = {-210, 225}},
                                               palette::kAccent, "");
    GameObject& face = UiFactory::rect(unlock.gameObject(), "Face", {.size = {0, 0}, .stretch = UiStretch::Both});
    UiFactory::text(face, "Caption", {.size = {380, 60}, .anchor = kTop, .offset = {0, -42}}, "RANDOM SKIN", 46, palette::kWhite);
    engine::Text& price = UiFactory::text(face, "Price", {.size = {200, 70}, .anchor = kBottom, .offset = {30, 45}}, "1000", 56,
                                          palette::kWhite);
    // The coin hangs on the price, not on the face, so it follows the price and leaves the face's
    // child order alone. The price is shifted 30 to the right to make room for it.
    UiFactory::image(price.gameObject(), "Coin", {.size = {50, 50}, .anchor = {-0.5F, 0}, .offset = {-20, 0}}, palette::kGold)
        .picture = "circle";
    unlock.addListener(panel, [&panel] { panel.UnlockRandom(); });
    panel.btnUnlock = Handle<engine::Button>(unlock);
    engine::Button& ad = UiFactory::button(card, "AdBtn", {.size = {400, 150}, .anchor = kBottom, .offset = {210, 225}},
                                           palette::kDanger, "");
    UiFactory::text(ad.gameObject(), "Label", {.size = {380, 70}, .offset = {0, 28}}, "+500", 60, palette::kWhite);
    UiFactory::text(ad.gameObject(), "Hint", {.size = {380, 50}, .offset = {0, -40}}, "watch a video", 40, palette::kWhite);
    ad.addListener(panel, [&panel] { panel.WatchAdsToGetGold(); });
    panel.adBtn = Handle<engine::Button>(ad);
    // Spans 15 to 125 above the card's bottom edge, clear of the two buttons above, which start at
    // 150.
    engine::Button& close = UiFactory::button(card, "Continue", {.size = {420, 110}, .anchor = kBottom, .offset = {0, 70}},
                                              palette::kPrimary, "CLOSE", 56);
    closes(close, root);
    return root;
}

// Asked once more before a reset, which cannot be undone. Going on (the main button a key
// presses) keeps the progress; only the red button, pressed on purpose, clears it.
GameObject& resetConfirmation(GameObject& canvas) {
    GameObject& root = UiFactory::screen(canvas, "ResetPanel");
    GameObject& card = UiFactory::popup(root, "RESET?", palette::kDanger);
    UiFactory::text(card, "Hint", {.size = {800, 360}, .offset = {0, 150}},
                    "Coins, levels, upgrades\nand skins all go, and the\ngame starts over.", 60, palette::kInk);
    engine::Button& reset = UiFactory::button(card, "Reset", {.size = {620, 180}, .offset = {0, -120}}, palette::kDanger, "RESET",
                                              72);
    reset.addListener([] { ProgressReset::request(); });
    // The reset button has two listeners, one that requests the reset and one that hides this
    // screen.
    closes(reset, root);
    closes(UiFactory::continueButton(card, "KEEP"), root);
    // Hidden here because build never receives this root: settings only ties it to its reset
    // button.
    root.setActive(false);
    return root;
}

// Settings: the sound and vibration switches, the review prompt and the reset of progress.
GameObject& settings(GameObject& canvas) {
    GameObject& root = UiFactory::screen(canvas, "SettingPanel");
    auto& controller = root.addComponent<SettingsController>();
    // Colour and label match how the two switch rows are first drawn, so both rows start out
    // looking switched on.
    controller.onSprite = {.picture = "rounded", .color = palette::kPrimary, .label = "ON"};
    controller.offSprite = {.picture = "rounded", .color = palette::kGreyOut, .label = "OFF"};
    GameObject& card = UiFactory::popup(root, "SETTINGS", palette::kInfo);
    const auto row = [&card](const char* name, const char* label, float y, glm::vec4 color) -> engine::Button& {
        engine::Button& b = UiFactory::button(card, name, {.size = {660, 150}, .offset = {0, y}}, color, "");
        // Added before the row's "State" text, so in both switches the label is the first of the
        // two. It spans 30 to 450 from the left edge, and the state text starts at 460.
        UiFactory::text(b.gameObject(), "Label", {.size = {420, 150}, .anchor = {-0.5F, 0}, .offset = {240, 0}}, label, 60,
                        palette::kWhite);
        return b;
    };
    engine::Button& audio = row("AudioButton", "SOUND", 290, palette::kPrimary);
    UiFactory::text(audio.gameObject(), "State", {.size = {180, 150}, .anchor = {0.5F, 0}, .offset = {-110, 0}}, "ON", 60,
                    palette::kWhite);
    engine::Button& vibration = row("VibrationButton", "VIBRATION", 120, palette::kPrimary);
    UiFactory::text(vibration.gameObject(), "State", {.size = {180, 150}, .anchor = {0.5F, 0}, .offset = {-110, 0}}, "ON", 60,
                    palette::kWhite);
    engine::Button& rate = UiFactory::button(card, "RattingButton", {.size = {660, 150}, .offset = {0, -50}}, palette::kAccent,
                                             "RATE US", 60);
    engine::Button& reset = UiFactory::button(card, "ResetButton", {.size = {660, 150}, .offset = {0, -220}}, palette::kDanger,
                                              "RESET PROGRESS", 56);
    // The confirmation goes on the canvas, not inside the settings root, and is created after it.
    // Settings stays open underneath, so closing the question returns to it.
    opens(&reset, resetConfirmation(canvas));
    rate.addListener(controller, [&controller] { controller.Ratting(); });
    controller.audioButton = Handle<engine::Button>(audio);
    controller.vibrationButton = Handle<engine::Button>(vibration);
    controller.rattingButton = Handle<engine::Button>(rate);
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
    // Runs after all wiring. The openers hold handles to these same roots, and a press only has to
    // switch one back on.
    for (GameObject* s : {&gift, &skins, &options}) s->setActive(false);
}
