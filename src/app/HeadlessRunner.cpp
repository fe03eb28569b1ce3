/*
 * Plays a session to its limits in a tight loop over a RunMeter, then turns the outcome into an
 * ordered JSON summary. The run yields only timing figures and an error; the report reads the rest
 * when it is called, from the current runtime's scene, the stored preferences and the ad layer. It
 * therefore describes the game as it stands at that moment, not as it stood at the last tick. The
 * sections for the bot and the coin ledger appear only when those are passed in.
 */
#include "app/HeadlessRunner.h"

#include "app/AdInspector.h"
#include "app/GameSession.h"
#include "core/GameManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"

namespace {

// A value outside the four cases falls through to the last line and reads as Menu.
const char* stateName(GameStates s) {
    switch (s) {
        case GameStates::Menu: return "Menu";
        case GameStates::Ingame: return "Ingame";
        case GameStates::Battle: return "Battle";
        case GameStates::Endgame: return "Endgame";
    }
    return "Menu";
}

}  // namespace

HeadlessRunner::Result HeadlessRunner::run(GameSession& session, const Options& options, AutoplayBot* bot) {
    RunMeter meter(session, {.frames = options.frames, .levels = options.levels}, bot);
    // Built before the first tick, so that neither the tick's figures nor the bot's count it, and
    // before the bot's first look at the game.
    std::string error;
    // The meter is asked first, so a limit of 0 frames builds nothing and returns a result with
    // zero ticks and no error. When the build fails, the result carries the reason alone and its
    // figures keep their zero defaults.
    if (!meter.finished() && !session.buildGame(error)) {
        Result failed;
        failed.error = error;
        return failed;
    }
    while (!meter.finished()) meter.tick();
    return meter.result();
}

nlohmann::ordered_json HeadlessRunner::report(const Result& r, const AutoplayBot* bot, const CoinLedger* coins) {
    nlohmann::ordered_json j;
    j["frames"] = r.frames;
    j["simulated_seconds"] = r.simulatedSeconds;
    j["wall_seconds"] = r.wallSeconds;
    j["tick_us"] = {{"mean", r.tickMeanMicros}, {"p50", r.tickP50Micros}, {"p99", r.tickP99Micros}, {"max", r.tickMaxMicros}};
    if (bot != nullptr) j["bot_us"] = {{"mean", r.botMeanMicros}, {"p99", r.botP99Micros}, {"max", r.botMaxMicros}};
    // Looked for, not asked for: a run that quit before its first tick has no game built, and
    // GameManager::Instance() would make one to answer.
    const GameManager* game = nullptr;
    // With no current runtime, or a scene without a GameManager, the pointer stays null and the
    // state below is given as Menu.
    if (engine::Runtime* rt = engine::Runtime::currentOrNull()) {
        const auto found = rt->scene().findObjectsOfType<GameManager>();
        if (!found.empty()) game = found.front();
    }
    j["state"] = stateName(game != nullptr ? game->gameStates : GameStates::Menu);
    // Level, gold and keys are preference objects, so each is cast to a plain value before it goes
    // into the JSON.
    j["level"] = static_cast<int>(GameRes::Level);
    j["gold"] = static_cast<int>(GameRes::Gold);
    j["keys"] = static_cast<int>(PrefsUtil::CurrentKey);
    j["skins_owned"] = PlayerStats::parseSkinSlots(PrefsUtil::SkinOwned);
    j["skin_worn"] = static_cast<std::string>(PrefsUtil::CurrentSkinUse);
    if (bot != nullptr) {
        const AutoplayBot::Stats& s = bot->stats();
        j["runs"] = s.runs;
        j["reached_arena"] = s.reachedArena;
        j["deaths"] = s.deaths;
        j["food_eaten"] = s.foodEaten;
        j["keys_collected"] = s.keys;
        j["gifts_collected"] = s.gifts;
        j["distance"] = s.distance;
        j["battles_won"] = s.battlesWon;
        j["battles_lost"] = s.battlesLost;
        j["battles_levels_1_10"] = {{"won", s.earlyBattlesWon}, {"lost", s.earlyBattlesLost}};
        j["bonus_levels"] = s.bonusLevels;
        j["upgrades_bought"] = s.upgradesBought;
        j["keys_spent"] = s.keysSpent;
        j["chests_opened"] = s.chestsOpened;
        j["chest_videos"] = s.chestVideos;
        j["surprise_gifts_opened"] = s.surpriseGiftsOpened;
        j["bonus_gift_showings"] = s.bonusGiftShowings;
        j["bonus_gifts_taken"] = s.bonusGiftsTaken;
        j["skins_bought"] = s.skinsBought;
        j["skins_worn"] = s.skinsWorn;
        j["settings_toggled"] = s.settingsToggled;
        // Starts as an explicit object so that a bot that unlocked nothing gives {} and not null;
        // the coins below do the same.
        nlohmann::ordered_json unlocked = nlohmann::ordered_json::object();
        for (const auto& [source, count] : s.skinsUnlocked) unlocked[source] = count;
        j["skins_unlocked"] = unlocked;
        j["ads_shown"] = s.adsSeen;
        j["rewarded_closed_early"] = s.rewardedClosedEarly;
    }
    if (coins != nullptr) {
        nlohmann::ordered_json earned = nlohmann::ordered_json::object();
        for (const auto& [reason, amount] : coins->earned()) earned[reason.empty() ? "unnamed" : reason] = amount;
        j["coins_earned"] = earned;
    }
    j["ad_layer"] = AdInspector::snapshot();
    return j;
}
