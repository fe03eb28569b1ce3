#pragma once

#include "app/BotSkill.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include "engine/time/Random.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Button;
class Collider;
class Runtime;
}  // namespace engine
class BonusGiftPanel;
class ChestRewardPanel;
class FoodItem;
class SettingsController;
class SkinPanel;
class SurpriseGiftPanel;
class UIController;
class BatlleEndGame;
class PickUpItem;
class PowerBar;
class PrizePanel;

// Plays the game through the pointer, as a person would: taps start, holds to run and steers
// toward food and away from obstacles by looking ahead on the track, and leaves every end screen
// through its continue control. How well it plays is its BotSkill: the expert's, by default, makes
// no mistakes of a person's and plays as the bot always did.
class AutoplayBot {
public:
    struct Stats {
        int runs = 0;
        int reachedArena = 0;
        int deaths = 0;
        int foodEaten = 0;
        int keys = 0;
        int gifts = 0;
        double distance = 0.0;
        int adsSeen = 0;
        int rewardedClosedEarly = 0;
        int battlesWon = 0;
        int battlesLost = 0;
        // Of those, the battles of the first kEarlyLevels levels, where a new player learns the game.
        int earlyBattlesWon = 0;
        int earlyBattlesLost = 0;
        int bonusLevels = 0;
        int upgradesBought = 0;
        // The reward screens and the menu's panels.
        int keysSpent = 0;
        int chestsOpened = 0;
        int chestVideos = 0;
        int surpriseGiftsOpened = 0;
        int bonusGiftShowings = 0;
        int bonusGiftsTaken = 0;
        int skinsBought = 0;
        int skinsWorn = 0;
        int settingsToggled = 0;
        // Skins that joined the owned list, by the screen that gave them: "chest", "surprise",
        // "bonus_gift", "shop".
        std::map<std::string, int> skinsUnlocked;
    };
    static constexpr int kEarlyLevels = 10;

    // One level played, from the arrival in the menu before it (its errands there included) to the
    // arrival after it.
    struct LevelRecord {
        int play = 0;   // 1 for the first level of the run
        int level = 0;  // the stored level when its run began
        bool bonus = false;
        // "won" or "lost" (the battle), "bonus" (a bonus level finished), "died" (on the track).
        std::string result;
        // Where the runner died: the name of the track module it was on, empty on the path before
        // the first; and its depth on the track.
        std::string deathModule;
        float deathZ = 0.0F;
        int food = 0;
        int keys = 0;
        int gifts = 0;
        double distance = 0.0;
        // The battle's slaps: degrees off the arrow's centre and the damage each did.
        int slaps = 0;
        double slapOffsetSum = 0.0;
        float slapOffsetMax = 0.0F;
        int slapDamage = 0;
        int damageTaken = 0;
        int bossHealth = 0;
        // Simulated seconds since the run started when the level began and when it ended.
        double startSeconds = 0.0;
        double endSeconds = 0.0;
    };
    using LevelListener = std::function<void(const LevelRecord&)>;

    // The bot's choices are drawn from `seed`, kept apart from the game's own stream of the same
    // seed; the skill's mistakes come from a stream of their own, so the expert, who makes none,
    // plays as the bot always did.
    AutoplayBot(engine::Runtime& runtime, std::uint64_t seed, BotSkill skill = {});

    // Looks at the game and queues this tick's pointer events. Call before each tick.
    void beforeTick();
    const Stats& stats() const { return stats_; }
    // Told of each level as the bot gets back to the menu after it.
    void onLevelPlayed(LevelListener listener) { levelListener_ = std::move(listener); }
    // Levels played through, from the start tap back to the next menu.
    int levelsPlayed() const { return completed_; }

private:
    static constexpr std::uint64_t kStreamSalt = 0x626f74ULL;
    static constexpr std::uint64_t kSkillSalt = 0x736b696c6cULL;

    struct Hazard {
        glm::vec3 centre;
        float halfWidth;
        bool deadly;  // knocks the runner out, rather than only standing in its way
    };

    void tap(engine::Button& button);
    void run();
    float chooseLane(glm::vec3 player) const;
    // What lies ahead, gathered once a tick; the lanes are then scored against these short lists.
    void gatherHazards(glm::vec3 player) const;
    void gatherFood(glm::vec3 player) const;
    void gatherPickups(glm::vec3 player) const;
    float laneScore(float lane, glm::vec3 player) const;
    // The lane to make for when the runner has been held in place too long; NaN otherwise.
    float escapeLane(glm::vec3 player);
    void scanLevel();
    void countPickups();
    void endRun(bool arena);
    // The name of the track module at depth z, empty before the first.
    std::string moduleAt(float z) const;
    // The battle's slap just tapped, once the arena took it; the battle's end, once it is decided.
    void noteSlap();
    void noteBattleEnd();
    void finishLevel();
    // The lane chosen reaction-time ago, with the player's error in making for it.
    float steerTarget(float lane, float x);
    // True in the share of the cases given by the skill's willingness to watch videos.
    bool willWatch();
    // The upgrade button of a stat the coins pay for, in the order a player wanting to win buys them.
    engine::Button* affordableUpgrade(UIController& ui) const;
    // While a full-screen ad is up; false when there is none.
    bool watchAd();
    bool closeUpdatePrompt();
    // In the battle and the bonus jump: taps the slap button when the power arrow is near the
    // centre, aiming with a person's spread.
    void fight();
    // The power bar on show, if any.
    const PowerBar* powerBar() const;
    void notePrize();
    // Takes the video offer or not, then leaves through skip or continue.
    void leavePrize(PrizePanel& prize);
    // Spends the keys on chests, sometimes takes the video for two more, then continues.
    void playChests(ChestRewardPanel& chests);
    // Opens the box with a video when there is one, else skips once skip is offered.
    void playSurprise(SurpriseGiftPanel& gift);
    // Takes the gift by video when the meter is full and a video is there; else leaves.
    void playBonusGift(BonusGiftPanel& gift);
    // Buys a skin of the cheapest affordable page with one locked, wears an owned one now and then,
    // and closes the shop.
    void playShop(SkinPanel& shop);
    void playSettings(SettingsController& settings);
    // The menu's errands after a level: the bonus gift, the shop, the settings. True when one
    // took this tick.
    bool runErrand(UIController& ui);
    // Counts skins that joined the owned list since the last tick, for the screen that gave them.
    void noteSkins(const char* source);
    bool videoReady() const;

    engine::Runtime& rt_;
    BotSkill skill_;
    Stats stats_;
    LevelRecord record_;
    LevelListener levelListener_;
    bool slapPending_ = false;
    engine::Handle<BatlleEndGame> arena_;
    // The lanes chosen over the last reaction time, oldest at lanesNext_; sized once.
    std::vector<float> lanes_;
    std::size_t lanesNext_ = 0;
    std::size_t lanesSeen_ = 0;
    std::size_t slapReactionTicks_;
    std::size_t swingTicks_ = 0;  // since the power arrow last started swinging
    float steerLane_ = 0.0F;
    float steerOffset_ = 0.0F;
    // Beside food_ and obstacles_: what this player fails to notice in the level.
    std::vector<bool> foodMissed_;
    std::vector<bool> obstacleOverlooked_;
    bool holding_ = false;
    bool releasePending_ = false;
    glm::vec2 tapAt_{0.0F};
    float pointerX_ = 540.0F;
    bool running_ = false;
    bool adUp_ = false;
    bool prizeNoted_ = false;
    bool bonusRun_ = false;
    bool offerDecided_ = false;
    bool levelInProgress_ = false;
    int runLevel_ = 0;  // the stored level when the run began
    int completed_ = 0;
    // What the menu still has to do after the level just played.
    bool wantBonusGift_ = false;
    bool wantShop_ = false;
    bool wantSettings_ = false;
    bool chestOfferDecided_ = false;
    bool surpriseDecided_ = false;
    bool bonusTried_ = false;
    bool shopDone_ = false;
    bool settingsDone_ = false;
    int chestsClosedSeen_ = -1;
    bool surpriseOpenSeen_ = false;
    // Skins owned when last looked at; -1 before the first look, so skins owned before the run
    // are not counted as unlocked in it.
    long skinsOwned_ = -1;
    int lastShopLevel_ = -100;
    float aim_;  // degrees off centre the next tap accepts
    engine::Random random_;
    engine::Random skillRandom_;
    float runStartZ_ = 0.0F;
    float maxZ_ = 0.0F;
    float stallZ_ = 0.0F;
    int stallTicks_ = 0;
    float escapeTo_ = 0.0F;
    std::vector<engine::Handle<PowerBar>> powerBars_;
    std::vector<engine::Handle<FoodItem>> food_;
    std::vector<engine::Handle<engine::GameObject>> obstacles_;
    // One item a pickup object: its own handle reads as null once the pickup is gone.
    std::vector<engine::Handle<PickUpItem>> pickups_;
    // Beside pickups_: those already counted as taken this run. A flat list, so a pickup taken in
    // play allocates nothing.
    std::vector<bool> counted_;
    mutable std::vector<Hazard> hazards_;
    mutable std::vector<glm::vec3> foodAhead_;
    // Beside food_: each item's depth as the last full look saw it, good until food may have moved.
    mutable std::vector<float> foodZ_;
    mutable bool foodMayHaveMoved_ = true;
    bool superAtLastLook_ = false;
    std::uint64_t lastLookFrame_ = 0;
    mutable std::vector<glm::vec3> pickupsAhead_;
    std::vector<engine::Collider*> colliders_;
    // The colliders of obstacles_, one after the other; partsEnd_[i] is where obstacle i's end.
    std::vector<engine::Handle<engine::Collider>> obstacleParts_;
    std::vector<std::size_t> partsEnd_;
    mutable std::vector<glm::vec3> lastCentre_;  // by collider slot; zero where none was seen
};
