#include "content/EndScreens.h"

#include "battle/PowerBar.h"
#include "content/MeshParts.h"
#include "content/Palette.h"
#include "content/UiFactory.h"
#include "core/UIController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenPin.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel3D.h"
#include "screens/BonusChipCaption.h"
#include "screens/MoneyFx.h"
#include "screens/PrizePanel.h"

#include <cmath>
#include <string>

using engine::GameObject;
using engine::Handle;
using engine::UiStretch;

namespace {


constexpr glm::vec2 kBottom{0.0F, -0.5F};
// Where the coin counter of the top bar sits, from the canvas centre: the flying coins end there.
// It follows the top bar of the main scene, which sits below the banner strip.
constexpr glm::vec2 kCoinCounter{-292.0F, 721.0F};
constexpr int kFlyingCoins = 8;

// The power gauge is pinned kGaugeDistance in front of the camera, where a 60 degree view shows
// 2 × tan(30°) × distance units over the canvas's 1920 reference pixels. Its dial's centre sits
// 540 pixels above the bottom edge, over the slap button, its radius 200 pixels.
constexpr float kGaugeDistance = 5.0F;
constexpr float kUnitsPerPixel = 2.0F * 0.57735026F * kGaugeDistance / 1920.0F;
constexpr glm::vec3 kGaugeSpot{0.0F, (540.0F - 960.0F) * kUnitsPerPixel, kGaugeDistance};
constexpr float kGaugeRadius = 2.2F;
constexpr float kGaugeScale = 200.0F * kUnitsPerPixel / kGaugeRadius;
// A line of text about 100 reference pixels tall (a DejaVu line is 1.16 of its size).
constexpr float kLabelHeight = 100.0F * 1.16F * kUnitsPerPixel;
constexpr glm::vec4 kGaugeFace{0.14F, 0.12F, 0.30F, 1.0F};
constexpr glm::vec4 kBandFull{0.10F, 0.85F, 0.35F, 1.0F};
constexpr glm::vec4 kBandGood{0.62F, 0.88F, 0.22F, 1.0F};

// A coloured piece of the gauge, turned about its own z by `rollDegrees`.
GameObject& gaugePart(GameObject& parent, const std::string& name, const std::string& mesh, glm::vec3 at, glm::vec3 size,
                      glm::vec4 color, float rollDegrees = 0.0F) {
    GameObject& obj = parent.scene().createObject(name, &parent);
    obj.transform().setLocalPosition(at);
    obj.transform().setLocalEulerAngles({0.0F, 0.0F, rollDegrees});
    obj.transform().setLocalScale(size);
    MeshParts::look(obj, mesh, color);
    // Part of the screen, not of the world: it must not darken the floor it floats over.
    if (auto* renderer = obj.getComponent<engine::MeshRenderer>()) renderer->castShadows = false;
    return obj;
}

}  // namespace

GameObject& EndScreens::ribbon(GameObject& card, const std::string& name, glm::vec4 band, glm::vec4 tail) {
    GameObject& root = UiFactory::rect(card, name, {.size = {1000, 170}, .anchor = {0.0F, 0.5F}, .offset = {0, -120}});
    for (float side : {-1.0F, 1.0F}) {
        UiFactory::panel(root, "Tail", {.size = {150, 130}, .offset = {side * 460.0F, -40}}, tail).picture = "rounded";
    }
    UiFactory::panel(root, "Band", {.size = {0, 0}, .stretch = UiStretch::Both}, band).picture = "rounded";
    // Children draw in order: the title goes back on top of the ribbon.
    // Moving it out and back in makes it the last child.
    if (engine::Transform* title = card.transform().find("Title"); title != nullptr && card.transform().parent() != nullptr) {
        title->setParent(card.transform().parent(), false);
        title->setParent(&card.transform(), false);
    }
    return root;
}

void EndScreens::build(UIController& ui, PrizePanel& prize) {
    GameObject& root = prize.gameObject();
    GameObject& card = root.transform().find("Card")->gameObject();

    // A win is warm and bright; a loss is cool and quiet, with no confetti.
    prize.victoryLook = {
        .titleColor = palette::kWhite,
        .decor = Handle<GameObject>(ribbon(card, "VictoryRibbon", palette::kAccent, {0.85F, 0.42F, 0.05F, 1.0F}))};
    prize.defeatLook = {.titleColor = {0.86F, 0.89F, 0.96F, 1.0F},
                        .decor = Handle<GameObject>(ribbon(card, "DefeatRibbon", palette::kDefeat, {0.22F, 0.25F, 0.36F, 1.0F}))};
    prize.defeatLook.decor->setActive(false);

    engine::Panel& counter = UiFactory::panel(card, "BonusCounter", {.size = {760, 120}, .offset = {0, 260}}, palette::kPill);
    counter.picture = "rounded";
    engine::Image& icon = UiFactory::image(counter.gameObject(), "Icon",
                                           {.size = {80, 80}, .anchor = {-0.5F, 0}, .offset = {70, 0}}, palette::kGold);
    icon.picture = "circle";
    // The number from beside the coin, what it counts at the far end.
    engine::Text& value = UiFactory::text(
        counter.gameObject(), "Value", {.size = {380, 110}, .anchor = {-0.5F, 0}, .offset = {320, 0}}, "0", 64, palette::kWhite);
    value.horizontal = engine::Text::Horizontal::Left;
    prize.bonusCoinText = value;
    auto& caption = counter.gameObject().addComponent<BonusChipCaption>();
    caption.value = prize.bonusCoinText;
    engine::Text& says = UiFactory::text(counter.gameObject(), "Caption",
                                         {.size = {300, 100}, .anchor = {0.5F, 0}, .offset = {-170, 0}}, "", 34, palette::kGold);
    says.horizontal = engine::Text::Horizontal::Right;
    caption.caption = says;

    GameObject& coinsFrom = UiFactory::rect(card, "CoinsFrom", {.size = {10, 10}, .offset = {0, 80}});
    prize.coinTransfrom = Handle<GameObject>(coinsFrom);

    // Skip and continue share the bottom spot: the screen never shows both. Skip comes before the
    // offer among the card's buttons, so whoever takes the first pressable one can leave once it shows.
    engine::Button& skip = UiFactory::button(card, "Skip", {.size = {420, 120}, .anchor = kBottom, .offset = {0, 150}},
                                             palette::kGreyOut, "NO, THANKS", 52);
    ui.backToMenuWithCheck.emplace_back(skip);
    prize.skipBtn = Handle<GameObject>(skip.gameObject());
    prize.continueBtn = Handle<GameObject>(card.transform().find("Continue")->gameObject());

    engine::Button& offer = UiFactory::button(card, "WatchAd", {.size = {700, 180}, .anchor = kBottom, .offset = {0, 370}},
                                              palette::kAccent, "");
    UiFactory::text(offer.gameObject(), "Caption", {.size = {300, 150}, .anchor = {-0.5F, 0}, .offset = {180, 0}}, "WATCH AD", 50,
                    palette::kWhite);
    engine::Image& offerCoin = UiFactory::image(offer.gameObject(), "Icon",
                                                {.size = {70, 70}, .anchor = {0.5F, 0}, .offset = {-300, 0}}, palette::kGold);
    offerCoin.picture = "circle";
    // From just right of the coin: an amount of any length grows away from it.
    engine::Text& price = UiFactory::text(
        offer.gameObject(), "Price", {.size = {240, 150}, .anchor = {0.5F, 0}, .offset = {-135, 0}}, "0", 72, palette::kWhite);
    price.horizontal = engine::Text::Horizontal::Left;
    prize.bonusPrize = price;
    offer.addListener(prize, [&prize] { prize.WatchAdToGetX3Reward(); });
    prize.adBtn = Handle<GameObject>(offer.gameObject());

    GameObject& confetti = UiFactory::rect(root, "WinConfetti", {.size = {0, 0}, .stretch = UiStretch::Both});
    auto& fx = confetti.addComponent<engine::ParticleEffect>();
    fx.settings.look = "confetti";
    fx.settings.count = 120;
    fx.settings.duration = 2.5F;
    prize.winningFX = Handle<engine::ParticleEffect>(fx);

    prize.moneyFX = Handle<MoneyFx>(flyingCoins(root));
}

MoneyFx& EndScreens::flyingCoins(GameObject& root) {
    GameObject& target = UiFactory::rect(root, "CoinsTo", {.size = {10, 10}, .offset = kCoinCounter});
    GameObject& flight = UiFactory::rect(root, "MoneyFx", {.size = {10, 10}});
    auto& money = flight.addComponent<MoneyFx>();
    money.endPos = Handle<GameObject>(target);
    for (int i = 0; i < kFlyingCoins; ++i) {
        engine::Image& coin = UiFactory::image(flight, "Coin" + std::to_string(i), {.size = {72, 72}}, palette::kGold);
        coin.picture = "circle";
        coin.gameObject().setActive(false);
    }
    return money;
}

PowerBar& EndScreens::powerBar(GameObject& parent, GameObject* camera) {
    GameObject& gauge = parent.scene().createObject("PowerBar", &parent);
    auto& pin = gauge.addComponent<engine::ScreenPin>();
    pin.camera = Handle<GameObject>(camera);
    pin.offset = kGaugeSpot;
    gauge.transform().setLocalScale(glm::vec3(kGaugeScale));
    auto& bar = gauge.addComponent<PowerBar>();

    // A white rim round a deep face, so the dial stands out against sky and floor alike.
    gaugePart(gauge, "Rim", "cylinder", {0.0F, 0.0F, 0.14F}, {2.0F * kGaugeRadius + 0.3F, 0.05F, 2.0F * kGaugeRadius + 0.3F},
              palette::kWhite)
        .transform()
        .setLocalEulerAngles({90.0F, 0.0F, 0.0F});
    gaugePart(gauge, "Dial", "cylinder", {0.0F, 0.0F, 0.1F}, {2.0F * kGaugeRadius, 0.05F, 2.0F * kGaugeRadius}, kGaugeFace)
        .transform()
        .setLocalEulerAngles({90.0F, 0.0F, 0.0F});
    // Strength bands from the centre outwards, mirrored: full, -10 %, -20 %, -30 %, -50 %.
    struct Band {
        float from;
        float to;
        glm::vec4 color;
    };
    const Band bands[] = {{0.0F, 10.0F, kBandFull},
                          {10.0F, 30.0F, kBandGood},
                          {30.0F, 50.0F, palette::kGold},
                          {50.0F, 70.0F, palette::kAccent},
                          {70.0F, 90.0F, palette::kDanger}};
    for (const Band& b : bands) {
        for (float side : {-1.0F, 1.0F}) {
            for (float a = b.from; a < b.to; a += 2.0F) {
                const float mid = side * (a + 1.0F);
                const glm::vec3 at = glm::vec3(-std::sin(glm::radians(mid)), std::cos(glm::radians(mid)), 0.0F) *
                                     (kGaugeRadius - 0.45F);
                gaugePart(gauge, "Band", "box", at, {0.11F, 0.75F, 0.05F}, b.color, mid);
            }
        }
    }
    // Bright needle on a dark outline: it reads over every band.
    GameObject& arrow = gauge.scene().createObject("Arrow", &gauge);
    gaugePart(arrow, "Outline", "box", {0.0F, kGaugeRadius * 0.47F, -0.02F}, {0.34F, kGaugeRadius * 0.98F, 0.04F}, palette::kInk);
    gaugePart(arrow, "Needle", "box", {0.0F, kGaugeRadius * 0.47F, -0.06F}, {0.18F, kGaugeRadius * 0.9F, 0.04F}, palette::kWhite);
    gaugePart(arrow, "Hub", "sphere", {0.0F, 0.0F, -0.08F}, glm::vec3(0.55F), palette::kGold);
    bar.arrow = Handle<GameObject>(arrow);

    // The number sits in the lower half of the dial, clear of the arrow and of every screen object.
    GameObject& label = gauge.scene().createObject("Label", &gauge);
    label.transform().setLocalPosition({0.0F, -kGaugeRadius * 0.5F, -0.1F});
    auto& text = label.addComponent<engine::TextLabel3D>();
    text.outline = palette::kLabelOutline;
    text.size = kLabelHeight;
    text.color = palette::kWhite;
    bar.textMaxDamage = Handle<engine::TextLabel3D>(text);
    return bar;
}

engine::ParticleEffect& EndScreens::landingBurst(GameObject& root) {
    GameObject& burst = root.scene().createObject("LandingBurst", &root);
    auto& pop = burst.addComponent<engine::ParticleEffect>();
    pop.settings.look = "pop";
    pop.settings.color = palette::kGold;
    pop.settings.count = 48;
    pop.settings.duration = 1.0F;
    burst.setActive(false);
    return pop;
}
