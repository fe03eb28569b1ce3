#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace engine {
class Button;
class Collider;
class Runtime;
}  // namespace engine
class FoodItem;

// Plays the game through the pointer, as a person would: taps start, holds to run and steers
// toward food and away from obstacles by looking ahead on the track, and leaves every end screen
// through its continue control. Until the boss battle exists, a run ends at the arena, and the bot
// goes back to the menu from there.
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
    };

    explicit AutoplayBot(engine::Runtime& runtime) : rt_(runtime) {}

    // Looks at the game and queues this tick's pointer events. Call before each tick.
    void beforeTick();
    const Stats& stats() const { return stats_; }
    // Runs that ended, at the arena or by death.
    int finishedRuns() const { return stats_.reachedArena + stats_.deaths; }

private:
    struct Hazard {
        glm::vec3 centre;
        float halfWidth;
    };

    void tap(engine::Button& button);
    void run();
    float chooseLane(glm::vec3 player) const;
    void scanLevel();
    void countPickups();
    void endRun(bool arena);
    // While a full-screen ad is up; false when there is none.
    bool watchAd();

    engine::Runtime& rt_;
    Stats stats_;
    bool holding_ = false;
    bool releasePending_ = false;
    glm::vec2 tapAt_{0.0F};
    float pointerX_ = 540.0F;
    bool running_ = false;
    bool adUp_ = false;
    float runStartZ_ = 0.0F;
    float maxZ_ = 0.0F;
    int scanCountdown_ = 0;
    engine::Handle<engine::GameObject> scannedLevel_;
    std::vector<engine::Handle<FoodItem>> food_;
    std::vector<engine::Handle<engine::GameObject>> obstacles_;
    std::vector<engine::Handle<engine::GameObject>> pickups_;
    std::unordered_set<std::uint32_t> counted_;
    mutable std::vector<Hazard> hazards_;
    mutable std::vector<glm::vec3> foodAhead_;
    mutable std::vector<engine::Collider*> colliders_;
};
