#include "content/MainSceneBuilder.h"

#include "ads/AdsHelper.h"
#include "ads/MyAdsHelperBridge.h"
#include "ads/SimulatedAdScreen.h"
#include "content/EndScreens.h"
#include "content/MenuScreens.h"
#include "content/MusicBed.h"
#include "content/Palette.h"
#include "content/PlayerBuilder.h"
#include "content/ProjectLayers.h"
#include "content/RewardScreens.h"
#include "content/SkinPieces.h"
#include "content/SoundBank.h"
#include "content/TrackPrefabs.h"
#include "content/UiFactory.h"
#include "content/UiIcons.h"
#include "content/UpdatePromptScreen.h"
#include "core/AudioManager.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "screens/ChestRewardPanel.h"
#include "screens/LosePanel.h"
#include "screens/PausePanel.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
#include "screens/ShowBanner.h"
#include "screens/SurpriseGiftPanel.h"
#include "screens/UpgradeButton.h"
#include "services/AppConfig.h"
#include "services/GameHelper.h"
#include "services/ImageLoader.h"
#include "services/SDKManager.h"
#include "telemetry/AdjustHelper.h"
#include "telemetry/FIRhelper.h"
#include "telemetry/HttpDocumentSource.h"
#include "telemetry/RemoteConfigService.h"
#include "telemetry/UpdateGameController.h"
#include "track/ThemesController.h"

using engine::GameObject;
using engine::Handle;
using engine::UiStretch;
using Place = UiFactory::Place;

namespace {

constexpr float kMargin = 48.0F;
// The menu banner takes the top strip of the screen; the counters sit below it.
constexpr float kBannerHeight = 150.0F;
constexpr glm::vec2 kTop{0.0F, 0.5F};
// The counters' centres from the middle: a margin from the screen's edges.
constexpr float kCounterX = 540.0F - kMargin - 170.0F;
constexpr glm::vec2 kBottom{0.0F, -0.5F};
// The lose card's ribbon folds behind it in a deeper red than its band.
constexpr glm::vec4 kLoseRibbonTail{0.62F, 0.10F, 0.16F, 1.0F};

// A counter pill: its icon on the left and a number wide enough for five digits; returns the number.
GameObject& counterPill(GameObject& parent, const std::string& name, glm::vec2 offset) {
    engine::Panel& pill = UiFactory::panel(parent, name, {.size = {340, 110}, .anchor = kTop, .offset = offset}, palette::kPill);
    pill.picture = "rounded";
    return pill.gameObject();
}

engine::Text& counter(GameObject& parent, const std::string& name, glm::vec2 offset) {
    return UiFactory::text(counterPill(parent, name, offset), "Value",
                           {.size = {220, 100}, .anchor = {0.5F, 0}, .offset = {-122, 0}}, "0", 54, palette::kWhite);
}

// Out of the three the chest takes: the count right-aligned against a fixed "/3".
engine::Text& keyCounter(GameObject& parent, glm::vec2 offset) {
    GameObject& pill = counterPill(parent, "Keys", offset);
    engine::Text& count = UiFactory::text(pill, "Value", {.size = {130, 100}, .anchor = {0.5F, 0}, .offset = {-165, 0}}, "0", 54,
                                          palette::kWhite);
    // The two boxes meet 100 pixels from the pill's right edge: this one spans 230 to 100, the
    // fixed part 100 to 10. Aligning this one right and the other left keeps the digit against the
    // slash, so the pair reads as one text.
    count.horizontal = engine::Text::Horizontal::Right;
    UiFactory::text(pill, "OutOf", {.size = {90, 100}, .anchor = {0.5F, 0}, .offset = {-55, 0}},
                    fmt::format("/{}", ChestRewardPanel::kKeysPerVisit), 54, palette::kWhite)
        .horizontal = engine::Text::Horizontal::Left;
    return count;
}

// A menu button's name under its icon.
void iconCaption(engine::Button& button, const std::string& caption, glm::vec4 color = palette::kWhite) {
    // The buttons that use this are created with an empty caption of their own, so this text is
    // the one that shows. The gift button overrides the white because it stands on the card
    // colour.
    UiFactory::text(button.gameObject(), "Label", {.size = {180, 50}, .anchor = kBottom, .offset = {0, 34}}, caption, 36, color);
}

UpgradeButton& upgradeButton(GameObject& parent, const std::string& name, const std::string& title, float x) {
    // Low and short enough that the character, and the skin on its head, stands in view above.
    engine::Button& b = UiFactory::button(parent, name, {.size = {300, 270}, .anchor = kBottom, .offset = {x, 545}},
                                          palette::kAccent, "");
    GameObject& root = b.gameObject();
    auto& up = root.addComponent<UpgradeButton>();
    up.button = Handle<engine::Button>(b);
    UiFactory::text(root, "Title", {.size = {280, 70}, .anchor = kTop, .offset = {0, -45}}, title, 46, palette::kWhite);
    up.level = UiFactory::text(root, "Level", {.size = {280, 60}, .offset = {0, 5}}, "Level 1", 44, palette::kInk);
    // The price beside a coin, as every amount of coins is shown.
    UiFactory::image(root, "Coin", {.size = {52, 52}, .anchor = kBottom, .offset = {-88, 50}}, palette::kGold).picture = "circle";
    up.price = UiFactory::text(root, "Price", {.size = {200, 80}, .anchor = kBottom, .offset = {22, 50}}, "200", 56,
                               palette::kWhite);
    engine::Panel& disabled = UiFactory::panel(root, "Disabled", {.size = {0, 0}, .stretch = UiStretch::Both}, palette::kGreyOut);
    disabled.picture = "rounded";
    up.disableBtn = Handle<GameObject>(disabled.gameObject());
    // On the corner, over the card's edge, so it hides none of the title.
    engine::Panel& ad = UiFactory::panel(root, "AdIcon", {.size = {100, 64}, .anchor = {0.5F, 0.5F}, .offset = {-24, 14}},
                                         palette::kDanger);
    ad.picture = "rounded";
    UiFactory::text(ad.gameObject(), "Label", {.size = {0, 0}, .stretch = UiStretch::Both}, "AD", 40, palette::kWhite);
    up.AdIcon = Handle<GameObject>(ad.gameObject());
    engine::Image& notif = UiFactory::image(root, "Notif", {.size = {60, 60}, .anchor = {-0.5F, 0.5F}, .offset = {20, -20}},
                                            palette::kDanger);
    notif.picture = "circle";
    up.notifUpgrade = Handle<GameObject>(notif.gameObject());
    for (GameObject* o : {&disabled.gameObject(), &ad.gameObject(), &notif.gameObject()}) o->setActive(false);
    return up;
}


MenuScreens::Openers buildMenu(GameObject& canvas, UIController& ui) {
    GameObject& menu = UiFactory::screen(canvas, "MenuPanel");
    ui.menuPanel = Handle<GameObject>(menu);
    ui.levelDisplay.emplace_back(UiFactory::text(menu, "LevelLabel", {.size = {900, 200}, .anchor = kTop, .offset = {0, -420}},
                                                 "Level 1", 120, palette::kInk));
    engine::Button& shop = UiFactory::button(
        menu, "ShopButton",
        {.size = {170, 170}, .anchor = {-0.5F, 0.5F}, .offset = {kMargin + 85, -kBannerHeight - kMargin - 85 - 110}},
        palette::kInfo, "");
    UiIcons::shop(shop.gameObject(), {.size = {96, 96}, .offset = {0, 18}}, palette::kInfo);
    iconCaption(shop, "SHOP");

    engine::Button& settings = UiFactory::button(
        menu, "SettingsButton",
        {.size = {170, 170}, .anchor = {0.5F, 0.5F}, .offset = {-kMargin - 85, -kBannerHeight - kMargin - 85 - 110}},
        palette::kInfo, "");
    UiIcons::settings(settings.gameObject(), {.size = {92, 92}, .offset = {0, 20}}, palette::kInfo);
    iconCaption(settings, "SET");

    engine::Button& gift = UiFactory::button(
        menu, "BonusGiftButton", {.size = {190, 190}, .anchor = {-0.5F, 0}, .offset = {kMargin + 95, 200}}, palette::kCard, "");
    UiIcons::gift(gift.gameObject(), {.size = {112, 112}, .offset = {0, 20}});
    iconCaption(gift, "GIFT", palette::kDanger);
    ui.openBonusGiftPanelBtn.emplace_back(gift);


    // The promotion button: an icon under its first child, the game's name as its second child.
    engine::Button& promo = UiFactory::button(
        menu, "OtherGameButton", {.size = {190, 240}, .anchor = {0.5F, 0}, .offset = {-kMargin - 95, 200}}, palette::kCard, "");
    GameObject& frame = UiFactory::rect(promo.gameObject(), "Frame", {.size = {150, 150}, .anchor = kTop, .offset = {0, -95}});
    UiFactory::image(frame, "Icon", {.size = {0, 0}, .stretch = UiStretch::Both}, palette::kWhite);
    UiFactory::text(promo.gameObject(), "Name", {.size = {180, 60}, .anchor = kBottom, .offset = {0, 35}}, "", 32, palette::kInk);
    ui.otherGameBtn = Handle<engine::Button>(promo);

    ui.atkUpgradeBtn = upgradeButton(menu, "AttackUpgrade", "ATTACK", -340);
    ui.healthUpgradeBtn = upgradeButton(menu, "HealthUpgrade", "HEALTH", 0);
    ui.goldUpgradeBtn = upgradeButton(menu, "GoldUpgrade", "GOLD", 340);

    engine::Button& start = UiFactory::button(menu, "TapToStart", {.size = {760, 200}, .anchor = kBottom, .offset = {0, 260}},
                                              palette::kPrimary, "TAP TO START", 84);
    ui.clickToStartBtn = Handle<engine::Button>(start);
    start.addListener(ui, [&ui] { ui.OpenInGame(); });
    return {.bonusGift = &gift, .shop = &shop, .settings = &settings};
}

void buildCounters(GameObject& canvas, UIController& ui) {
    GameObject& bar = UiFactory::rect(
        canvas, "TopBar",
        {.size = {0, 130}, .anchor = kTop, .offset = {0, -kBannerHeight - kMargin / 2 - 65}, .stretch = UiStretch::Horizontal});
    // Towards the corners, so the middle of the view (where the boss waits at the end of the track)
    // stays clear.
    ui.coinDisplay = counter(bar, "Coins", {-kCounterX, -65});
    GameObject& coins = *ui.coinDisplay->gameObject().parent();
    UiFactory::image(coins, "Icon", {.size = {72, 72}, .anchor = {-0.5F, 0}, .offset = {56, 0}}, palette::kGold).picture =
        "circle";
    // The key counter's container is the pill that holds it: the prize screen hides it.
    ui.keyDisplay = keyCounter(bar, {kCounterX, -65});
    UiIcons::key(*ui.keyDisplay->gameObject().parent(), {.size = {84, 84}, .anchor = {-0.5F, 0}, .offset = {58, 0}},
                 palette::kKey, palette::kKeyHole);
}

void buildIngame(GameObject& canvas, UIController& ui) {
    GameObject& hud = UiFactory::screen(canvas, "IngamePanel");
    ui.ingamePanel = Handle<GameObject>(hud);
    // The run from the runner's end to the boss's: a white-framed bar between a blue dot and a red
    // badge, so it reads as the way to the boss from its first frame, empty as it is then.
    UiFactory::panel(hud, "TrackFrame", {.size = {776, 72}, .anchor = kTop, .offset = {0, -kBannerHeight - 190}}, palette::kWhite)
        .picture = "rounded";
    ui.progressBarLevel = UiFactory::gauge(hud, "TrackGauge",
                                           {.size = {760, 56}, .anchor = kTop, .offset = {0, -kBannerHeight - 190}},
                                           palette::kPrimary, engine::Image::FillMethod::Horizontal);
    UiFactory::image(hud, "TrackStart", {.size = {80, 80}, .anchor = kTop, .offset = {-400, -kBannerHeight - 190}},
                     palette::kInfo)
        .picture = "circle";
    engine::Panel& bossBadge = UiFactory::panel(
        hud, "TrackBoss", {.size = {120, 84}, .anchor = kTop, .offset = {410, -kBannerHeight - 190}}, palette::kDanger);
    bossBadge.picture = "rounded";
    UiFactory::text(bossBadge.gameObject(), "Label", {.size = {0, 0}, .stretch = UiStretch::Both}, "BOSS", 34, palette::kWhite);
    // On a pill of its own: over the track it must read whatever runs behind it.
    engine::Panel& levelPill = UiFactory::panel(
        hud, "LevelPill", {.size = {340, 90}, .anchor = kTop, .offset = {0, -kBannerHeight - 270}}, palette::kPill);
    levelPill.picture = "rounded";
    ui.levelDisplay.emplace_back(UiFactory::text(levelPill.gameObject(), "LevelLabel",
                                                 {.size = {0, 0}, .stretch = UiStretch::Both}, "Level 1", 56, palette::kWhite));
    // The food streak towards super power: framed like the track bar, under a star badge and its name.
    UiFactory::panel(hud, "PowerFrame", {.size = {86, 576}, .anchor = {0.5F, 0}, .offset = {-kMargin - 35, 100}}, palette::kWhite)
        .picture = "rounded";
    ui.progressBarPower = UiFactory::gauge(hud, "PowerGauge",
                                           {.size = {70, 560}, .anchor = {0.5F, 0}, .offset = {-kMargin - 35, 100}},
                                           palette::kAccent, engine::Image::FillMethod::Vertical);
    // A pause of the player's own, under the coins and clear of the fight's health bars: the paused
    // screen says how to go on.
    engine::Button& pause = UiFactory::button(
        hud, "PauseButton", {.size = {130, 130}, .anchor = {-0.5F, 0.5F}, .offset = {kMargin + 65, -kBannerHeight - 450}},
        palette::kPill, "II", 64);
    pause.addListener([] { engine::Runtime::current().setApplicationPaused(true); });
    engine::Image& star = UiFactory::image(
        hud, "PowerBadge", {.size = {110, 110}, .anchor = {0.5F, 0}, .offset = {-kMargin - 35, 430}}, palette::kAccent);
    star.picture = "circle";
    UiFactory::text(star.gameObject(), "Star", {.size = {0, 0}, .stretch = UiStretch::Both}, "\u2605", 64, palette::kWhite);
    engine::Panel& name = UiFactory::panel(
        hud, "PowerName", {.size = {150, 54}, .anchor = {0.5F, 0}, .offset = {-kMargin - 35, -220}}, palette::kPill);
    name.picture = "rounded";
    UiFactory::text(name.gameObject(), "Label", {.size = {0, 0}, .stretch = UiStretch::Both}, "SUPER", 32, palette::kWhite);
}

void healthBar(GameObject& hud, const std::string& name, float x, glm::vec4 color, engine::Handle<GameObject>& container,
               engine::Handle<engine::Image>& fill, engine::Handle<engine::Text>& number, const std::string& who) {
    GameObject& box = UiFactory::rect(hud, name, {.size = {440, 150}, .anchor = kTop, .offset = {x, -kBannerHeight - 280}});
    container = Handle<GameObject>(box);
    UiFactory::text(box, "Who", {.size = {440, 60}, .anchor = kTop, .offset = {0, -30}}, who, 48, palette::kWhite);
    engine::Image& f = UiFactory::gauge(box, "Bar", {.size = {440, 70}, .anchor = kBottom, .offset = {0, 35}}, color,
                                        engine::Image::FillMethod::Horizontal);
    f.setFillAmount(1.0F);
    fill = Handle<engine::Image>(f);
    number = UiFactory::text(*f.gameObject().parent(), "Number", {.size = {440, 70}}, "100", 48, palette::kWhite);
}

void buildBattle(GameObject& canvas, UIController& ui) {
    GameObject& hud = UiFactory::screen(canvas, "BattlePanel");
    ui.battlePanel = Handle<GameObject>(hud);
    healthBar(hud, "PlayerBar", -260, palette::kInfo, ui.playerBarObject, ui.playerBar, ui.hpPlayerText, "YOU");
    healthBar(hud, "EnemyBar", 260, palette::kDanger, ui.enemyBarObject, ui.enemyBar, ui.hpEnemyText, "BOSS");
    ui.slapBtn = UiFactory::button(hud, "SlapButton", {.size = {560, 220}, .anchor = kBottom, .offset = {0, 220}},
                                   palette::kDanger, "SLAP!", 110, true);
}

// Over the HUDs and under the popups: the word of a moment at the end of a level.
void buildShowBanner(GameObject& canvas) {
    GameObject& root = UiFactory::screen(canvas, "ShowBanner");
    auto& banner = root.addComponent<ShowBanner>();
    // High across the screen, over the counters rather than the fighters: it comes at a change of
    // turn, when nothing on the bars moves, and the fighters and the gauge stay in sight.
    GameObject& ribbon = UiFactory::rect(root, "Ribbon", {.size = {900, 210}, .offset = {0, 600}});
    engine::Panel& band = UiFactory::panel(ribbon, "Band", {.size = {0, 0}, .stretch = UiStretch::Both}, palette::kDanger);
    band.picture = "rounded";
    banner.ribbon = Handle<GameObject>(ribbon);
    banner.band = Handle<engine::Panel>(band);
    banner.title = UiFactory::text(ribbon, "Title", {.size = {860, 130}, .offset = {0, 28}}, "", 110, palette::kWhite);
    banner.subtitle = UiFactory::text(ribbon, "Subtitle", {.size = {860, 70}, .offset = {0, -62}}, "", 52, palette::kWhite);
    ribbon.setActive(false);
}

void buildPrize(GameObject& canvas, UIController& ui) {
    GameObject& root = UiFactory::screen(canvas, "PrizePanel");
    auto& prize = root.addComponent<PrizePanel>();
    ui.prizePanel = Handle<PrizePanel>(prize);
    GameObject& card = UiFactory::popup(root, "VICTORY", palette::kAccent);
    // Taken before EndScreens::build, whose ribbons move the title out of the card and back. The
    // object stays the same, so the handle remains valid.
    prize.titleHeader = card.transform().find("Title")->gameObject().getComponent<engine::Text>();
    prize.prizeText = UiFactory::text(card, "Prize", {.size = {800, 200}, .offset = {0, 80}}, "+0", 130, palette::kInk);
    // Has to come before EndScreens::build, which looks up the card's "Continue" child by name and
    // uses the result unchecked. That call also adds the skip button to this same list.
    ui.backToMenuWithCheck.emplace_back(UiFactory::continueButton(card));
    EndScreens::build(ui, prize);
}

void buildLose(GameObject& canvas, UIController& ui) {
    GameObject& root = UiFactory::screen(canvas, "LosePanel");
    ui.losePanel = Handle<LosePanel>(root.addComponent<LosePanel>());
    // Headed like the battle's end cards: a white title on a ribbon, red for a fall on the track.
    GameObject& card = UiFactory::popup(root, "OUCH!", palette::kWhite);
    // Needs the popup's title to exist already: the ribbon is added as a later child and then
    // lifts the title back on top of itself.
    EndScreens::ribbon(card, "LoseRibbon", palette::kDanger, kLoseRibbonTail);
    UiFactory::text(card, "Hint", {.size = {800, 200}, .offset = {0, 60}}, "Dodge the obstacles\nor eat to power up!", 60,
                    palette::kInk);
    // Shares the list with the prize screen's exits, so a retry leaves by the same route as a win.
    ui.backToMenuWithCheck.emplace_back(UiFactory::continueButton(card, "TRY AGAIN"));
}

// Drawn over everything: the simulated ad networks' full-screen ads, banner strips and native placeholder.
void buildAdScreen(GameObject& canvas) {
    auto& ads = canvas.addComponent<zentro::sdk::SimulatedAdScreen>();
    engine::Panel& native = UiFactory::panel(canvas, "NativeAd", {.size = {0, 0}}, {0.98F, 0.98F, 0.95F, 1.0F});
    UiFactory::text(native.gameObject(), "Label", {.size = {0, 0}, .stretch = UiStretch::Both}, "Sponsored", 44, palette::kInk);
    native.gameObject().setActive(false);
    ads.nativeAd = Handle<GameObject>(native.gameObject());
    // A full-screen ad is drawn over the banner strips, and the ad screen hides them while it is up.
    for (bool top : {true, false}) {
        engine::Panel& strip = UiFactory::panel(canvas, top ? "BannerTop" : "BannerBottom",
                                                {.size = {0, kBannerHeight},
                                                 .anchor = top ? kTop : kBottom,
                                                 .stretch = UiStretch::Horizontal,
                                                 .pivot = top ? kTop : kBottom},
                                                {0.98F, 0.98F, 0.95F, 1.0F});
        UiFactory::text(strip.gameObject(), "Label", {.size = {0, 0}, .stretch = UiStretch::Both}, "Ad  ·  Try our other games!",
                        44, palette::kInk);
        strip.gameObject().setActive(false);
        (top ? ads.bannerTop : ads.bannerBottom) = Handle<GameObject>(strip.gameObject());
    }
    GameObject& root = UiFactory::screen(canvas, "AdScreen");
    engine::Panel& back = UiFactory::panel(root, "Backdrop", {.size = {0, 0}, .stretch = UiStretch::Both},
                                           {0.05F, 0.05F, 0.08F, 1.0F});
    back.gameObject().getComponent<engine::UiRect>()->blocksPointer = true;
    ads.title = UiFactory::text(root, "Title", {.size = {1000, 160}, .offset = {0, 120}}, "ADVERTISEMENT", 96, palette::kWhite);
    ads.countdown = UiFactory::text(root, "Countdown", {.size = {1000, 120}, .offset = {0, -60}}, "", 64, palette::kGold);
    ads.closeButton = UiFactory::button(root, "Close",
                                        {.size = {260, 130}, .anchor = {0.5F, 0.5F}, .offset = {-kMargin - 130, -kMargin - 65}},
                                        palette::kInfo, "CLOSE", 52);
    ads.fullScreen = Handle<GameObject>(root);
}

// Over everything, ads included: while paused nothing moves, and the player should see why.
void buildPause(GameObject& canvas) {
    auto& pause = canvas.addComponent<PausePanel>();
    GameObject& root = UiFactory::screen(canvas, "PausePanel");
    UiFactory::backdrop(root, "Backdrop");
    engine::Panel& card = UiFactory::panel(root, "Card", {.size = {760, 420}}, palette::kCard);
    card.picture = "rounded";
    UiFactory::text(card.gameObject(), "Title", {.size = {700, 180}, .offset = {0, 60}}, "Paused", 120, palette::kInk);
    UiFactory::text(card.gameObject(), "Hint", {.size = {700, 150}, .offset = {0, -90}},
                    "Tap to resume\nor press Esc, P or Start", 52, palette::kInfo);
    pause.screen = Handle<GameObject>(root);
}

GameObject& buildCanvas(engine::Scene& scene, UIController*& uiOut) {
    GameObject& canvas = scene.createObject("Canvas");
    canvas.setActive(false);
    canvas.setLayer(project::kUiLayer);
    canvas.addComponent<engine::UiRect>().stretch = UiStretch::Both;
    canvas.getComponent<engine::UiRect>()->size = {0, 0};
    UIController& ui = canvas.addComponent<UIController>();
    const MenuScreens::Openers openers = buildMenu(canvas, ui);
    buildIngame(canvas, ui);
    buildBattle(canvas, ui);
    buildCounters(canvas, ui);
    buildShowBanner(canvas);
    buildPrize(canvas, ui);
    buildLose(canvas, ui);
    RewardScreens::build(canvas, ui);
    MenuScreens::build(canvas, openers);
    UpdatePromptScreen::build(canvas);
    buildAdScreen(canvas);
    buildPause(canvas);
    for (const char* hidden :
         {"IngamePanel", "BattlePanel", "PrizePanel", "LosePanel", "SurpriseGiftPanel", "ChestRewardPanel"}) {
        canvas.transform().find(hidden)->gameObject().setActive(false);
    }
    uiOut = &ui;
    return canvas;
}

}  // namespace

void MainSceneBuilder::build(engine::Scene& scene, const Options& options) {
    buildServices(scene);
    buildGame(scene, options);
}

void MainSceneBuilder::buildServices(engine::Scene& scene) {
    project::defineLayers();
    project::definePhysicsPairs(engine::Runtime::current().physics());
    SkinPieces::registerModels();

    // The remote configuration's web addresses and the pictures of the promotion and the house
    // banner come over the run's HTTP client.
    const auto web = std::make_shared<zentro::sdk::HttpDocumentSource>();
    zentro::sdk::RemoteConfigService::setHttpSource(web);
    zentro::sdk::ImageLoader::Instance().setSource(web);

    // The ad facade and the object the platform side calls by name outlive scene loads: on a later
    // load these copies find them in place and destroy themselves.
    scene.createObject("AdsHelper").addComponent<zentro::sdk::AdsHelper>();
    scene.createObject("SDKManager").addComponent<zentro::sdk::SDKManager>();
    scene.createObject(zentro::sdk::MyAdsHelperBridge::kObjectName).addComponent<zentro::sdk::MyAdsHelperBridge>();
    scene.createObject("GameHelper").addComponent<zentro::sdk::GameHelper>();
    scene.createObject("FIRhelper").addComponent<zentro::sdk::FIRhelper>();
    zentro::sdk::AdjustHelper::Settings attribution;
    attribution.appTokenAndroid = zentro::sdk::AppConfig::current().adjustAppToken;
    scene.createObject("AdjustHelper").addComponent<zentro::sdk::AdjustHelper>(std::move(attribution));
}

void MainSceneBuilder::buildGame(engine::Scene& scene, const Options& options) {
    // Everything is built switched off and woken up in a fixed order, so every component sees its
    // references set before its Awake and the screens exist before the controllers reach for them.
    UIController* ui = nullptr;
    GameObject& canvas = buildCanvas(scene, ui);
    zentro::sdk::GameHelper::Instance()->updateGameController = Handle<zentro::sdk::UpdateGameController>(
        canvas.transform().find("UpdatePanel/UpdateGame")->gameObject().getComponent<zentro::sdk::UpdateGameController>());

    GameObject& camera = scene.createObject("Main Camera");
    camera.setActive(false);
    auto& follow = camera.addComponent<engine::FollowCamera>();
    follow.settings.damping = 0.12F;

    GameObject& player = scene.createObject("Player");
    player.setActive(false);
    PlayerManager& playerManager = PlayerBuilder::build(player);
    GameObject& superTrail = PlayerBuilder::buildSuperTrail(playerManager);

    GameObject& root = scene.createObject("GameRoot");
    root.setActive(false);
    auto& cameraController = root.addComponent<CameraController>();
    cameraController.followCamera = Handle<engine::FollowCamera>(follow);
    auto& themes = root.addComponent<ThemesController>();
    auto& game = root.addComponent<GameManager>();
    game.cameraController = Handle<CameraController>(cameraController);
    game.playerManager = Handle<PlayerManager>(playerManager);
    game.themesController = Handle<ThemesController>(themes);
    root.addComponent<PlayerStats>();
    SoundBank::load(engine::Runtime::current().sound(), root.addComponent<AudioManager>(), options.synthesizeSounds);
    root.addComponent<MusicBed>();

    GameObject& level = scene.createObject("Level");
    level.setActive(false);
    static const ModuleLoader::Result kNoModules;
    TrackPrefabs::assign(level.addComponent<LevelController>(), options.modules != nullptr ? *options.modules : kNoModules);

    for (GameObject* o : {&canvas, &camera, &player, &superTrail, &root, &level}) o->setActive(true);
    cameraController.ResetCamera();
}
