/*
 * Switches the panels and keeps the game state, the level log and the level's start and end calls
 * in step with them. A round goes from OpenMenuUI through OpenInGame and OpenBattleUI to an end
 * screen, whose buttons lead into CheckGiftAndChestReward; that opens whatever is still owed
 * before the menu returns and the map is rebuilt. Scene references and singletons that may be null
 * are tested, so a missing one skips its own step and the rest still runs.
 */
#include "core/UIController.h"

#include "ads/AdsHelper.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/LevelController.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/ChestRewardPanel.h"
#include "screens/LosePanel.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
#include "screens/SurpriseGiftPanel.h"
#include "services/ImageLoader.h"
#include "telemetry/FIRhelper.h"
#include "telemetry/LogEventApi.h"

#include <fmt/format.h>

namespace {

// A promoted game may be offered again only after this long.
constexpr std::int64_t kPromoRotationMs = 89999;

}  // namespace

void UIController::Awake() {
    for (auto& b : openBonusGiftPanelBtn) {
        if (engine::Button* button = b.get()) button->addListener(*this, [this] { OnOpenBonusGiftPanel(); });
    }
    for (auto& b : backToMenuWithCheck) {
        if (engine::Button* button = b.get()) button->addListener(*this, [this] { CheckGiftAndChestReward(); });
    }
    if (engine::Button* button = otherGameBtn.get()) button->addListener(*this, [this] { OnClickOtherGame(); });
}

void UIController::Start() {
    // The menu comes up without a reload, so no level is reset or created from here.
    OpenMenuUI(false);
    if (auto* ads = zentro::sdk::AdsHelper::Instance()) ads->showBanner(0, 0);
}

void UIController::OpenMenuUI(bool reloadMap) {
    if (engine::Text* keys = keyDisplay.get()) engine::setShown(keys->gameObject().parent(), true);
    RefreshKeyCounter();
    const std::string label = fmt::format("Level {}", static_cast<int>(GameRes::Level));
    for (auto& t : levelDisplay) {
        if (engine::Text* text = t.get()) text->text = label;
    }
    engine::setShown(losePanel, false);
    engine::setShown(ingamePanel, false);
    engine::setShown(battlePanel, false);
    engine::setShown(menuPanel, true);
    engine::setShown(prizePanel, false);
    GetPromoGame();
    if (reloadMap) ReloadMap();
}

// False as well when an object above the panel is inactive, or when no panel is wired.
bool UIController::IsMenuShown() const {
    const engine::GameObject* menu = menuPanel.get();
    return menu != nullptr && menu->activeInHierarchy();
}

void UIController::ReloadMap() {
    // The reset comes first, so the new level is created after the old round's state is put back.
    if (GameManager* game = GameManager::Instance()) game->ResetGame();
    if (LevelController* level = LevelController::Instance()) level->CreateLevel(GameRes::Level);
}

void UIController::OpenInGame() {
    if (GameManager* game = GameManager::Instance()) game->gameStates = GameStates::Ingame;
    Myapi::LogEventApi::Instance().logLevel(GameRes::Level, Myapi::TypeDif::Normal, Myapi::LevelPassStatus::Play,
                                            PrefsUtil::memBonus > -2 ? "Bonus" : "Normal");
    GameRes::startLevel();
    engine::setShown(ingamePanel, true);
    engine::setShown(menuPanel, false);
}

void UIController::OpenBattleUI() {
    if (GameManager* game = GameManager::Instance()) game->gameStates = GameStates::Battle;
    engine::setShown(ingamePanel, false);
    engine::setShown(battlePanel, true);
}

int UIController::LevelReward(int level, int goldBonus, bool isWin) {
    // Integer division drops the bonus below a full ten: level 3 with bonus 25 gives 3 * 2 * 10 +
    // 100 = 160, and a loss pays 160 * 60 / 100 = 96. A bonus under 10 leaves the flat 100.
    const int reward = level * (goldBonus / 10) * 10 + 100;
    return isWin ? reward : reward * 60 / 100;
}

void UIController::OpenEndGamePrizePanel(bool isWin, double bonusWin, int bonusCoin) {
    engine::setShown(prizePanel, true);
    GameRes::endLevel();
    PlayerStats* stats = PlayerStats::Instance();
    // Without stats the bonus counts as 0, so a win still pays 100 and a loss 60.
    const int goldBonus = stats != nullptr ? stats->levelGoldBonus.value : 0;
    const int level = GameRes::Level;
    Myapi::LogEventApi::Instance().logLevel(level, Myapi::TypeDif::Normal,
                                            isWin ? Myapi::LevelPassStatus::Win : Myapi::LevelPassStatus::Lose,
                                            isWin && bonusCoin >= 1 ? "Bonus" : "Boxing");
    if (PrizePanel* panel = prizePanel.get()) {
        panel->SetReward(LevelReward(level, goldBonus, isWin), bonusWin, bonusCoin, isWin);
    }
}

void UIController::OpenUIFailLevel() {
    GameRes::endLevel();
    Myapi::LogEventApi::Instance().logLevel(GameRes::Level, Myapi::TypeDif::Normal, Myapi::LevelPassStatus::Lose, "OnRoad");
    engine::setShown(losePanel, true);
}

// One screen per press, the gift before the chests. Each claim is cleared before its screen opens,
// so the next press moves on: with a gift and three keys waiting, the first press opens the gift,
// the second the chests, the third the menu.
void UIController::CheckGiftAndChestReward() {
    PlayerStats* stats = PlayerStats::Instance();
    if (stats != nullptr && stats->currentSurpriseGift > 0) {
        stats->currentSurpriseGift = 0;
        engine::setShown(surpriseGift, true);
        return;
    }
    if (PrefsUtil::CurrentKey >= 3) {
        // Set to zero rather than lowered by three, so keys beyond the third are not carried over.
        PrefsUtil::CurrentKey = 0;
        // Spent on entering the chest screen, which the counter shows through: it must not
        // read 3/3 while the chests are being opened.
        RefreshKeyCounter();
        engine::setShown(chestRewardPanel, true);
        return;
    }
    OpenMenuUI(true);
}

void UIController::RefreshKeyCounter() {
    if (engine::Text* t = keyDisplay.get()) t->text = std::to_string(static_cast<int>(PrefsUtil::CurrentKey));
}

void UIController::OnOpenBonusGiftPanel() {
    if (auto* ads = zentro::sdk::AdsHelper::Instance()) {
        // The callback is empty: nothing here waits for the ad or depends on how it ended.
        ads->showFull(false, GameRes::Level - 1, "EndLevel", true, [](zentro::sdk::AD_State) {});
    }
}

void UIController::GetPromoGame() {
    // Hidden first, so every early return below leaves the button hidden; only a delivered picture
    // shows it again.
    engine::setShown(otherGameBtn, false);
    zentro::sdk::FIRhelper* fir = zentro::sdk::FIRhelper::Instance();
    if (fir == nullptr) return;
    std::optional<zentro::sdk::PromoGameOb> game;
    if (timeShoPromogame <= 0) {
        game = fir->getGamePromo();
        if (!game) return;
        // The time is stored only once a game was found, so a failed attempt is repeated at the
        // next opening of the menu.
        timeShoPromogame = engine::nowMs();
    } else {
        // Strictly more than the interval has to pass: at 89999 ms it still returns, at 90000 ms
        // it moves to the next game.
        if (engine::nowMs() - timeShoPromogame <= kPromoRotationMs) return;
        game = fir->nextGamePromo();
        if (!game) return;
        timeShoPromogame = engine::nowMs();
    }
    // The picture may arrive after the button is gone, so the callback keeps a handle and looks it
    // up again instead of holding a pointer.
    engine::Handle<engine::Button> button = otherGameBtn;
    const std::string name = game->name;
    zentro::sdk::ImageLoader::Instance().loadImage(game->icon, 100, 100, *this, [button, name](const std::string& picture) {
        engine::Button* b = button.get();
        if (b == nullptr) return;
        engine::Transform& root = b->transform();
        b->gameObject().setActive(true);
        if (root.childCount() < 1) return;
        // Expected layout: the icon is the first child of child 0, the caption is child 1. A
        // missing piece is skipped and the button stays shown.
        engine::Transform& frame = root.child(0);
        if (frame.childCount() >= 1) {
            if (auto* icon = frame.child(0).gameObject().getComponent<engine::Image>()) icon->picture = picture;
        }
        if (root.childCount() >= 2) {
            if (auto* label = root.child(1).gameObject().getComponent<engine::Text>()) label->text = name;
        }
    });
}

void UIController::OnClickOtherGame() {
    zentro::sdk::FIRhelper* fir = zentro::sdk::FIRhelper::Instance();
    if (fir == nullptr || !fir->getGamePromo()) return;
    fir->onClickPromoGame();
    // Stays hidden until GetPromoGame next gets a picture.
    engine::setShown(otherGameBtn, false);
}
