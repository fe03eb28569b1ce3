#pragma once

#include <glm/glm.hpp>

namespace engine {
class Random;
}

#include <string>
#include <string_view>

// The numbers of the boss battle as pure functions: slap strength by the arrow's angle, the boss's
// rolled stats, its distance from the player, the score planes' multipliers and colours, the aimed
// plane and the launch that lands the knocked-out boss on it.
class BattleRules {
public:
    struct BossStats {
        int damage = 0;
        int health = 0;
    };

    // Damage of a slap stopped `angleFromCentre` degrees (>= 0) off the centre, from a perfect
    // slap's `maxDamage`; bands at 10, 30, 50 and 70 degrees, in truncating integer arithmetic.
    static int SlapDamage(int maxDamage, float angleFromCentre);
    // The player's attack state for the band: one of two drawn "Attack" + number states for the
    // three strongest bands, "Attack2" and "Attack1" for the weak ones.
    static std::string SlapAnimation(float angleFromCentre, engine::Random& random);

    // The boss's stats for a level, from the player's base health and the boss's growth levels.
    static BossStats RollBoss(int level, int playerBaseHealth, int enemyLevelAttack, int enemyLevelHealth);
    // An integer draw from `from` towards `to`, including `from` and excluding `to`, whichever
    // way they are ordered.
    static int DrawBetween(engine::Random& random, int from, int to);

    // Local z of the boss's mark in front of the player for the player's local scale x.
    static float BossDistance(float playerScale);

    // Multiplier of plane j (1-based) out of `planes`, in single precision, and as its label.
    static float PlaneMultiplier(int j, int planes);
    static std::string PlaneLabel(int j, int planes);
    static float PlaneLocalZ(int j) { return 10.0F + 10.0F * static_cast<float>(j); }
    static float WallLocalZ(int planes) { return 10.0F * static_cast<float>(planes) + 15.0F; }
    // Colour k of the 101-step ramp: t grows by 0.04 per step and clamps at 1. Steps beyond the
    // ramp's end read as its last colour.
    static glm::vec4 RampColor(glm::vec4 from, glm::vec4 to, int k);
    // Health-bar fill and colour: red when empty, green when full.
    static float BarFill(int health, float maxHealth);
    static glm::vec4 BarColor(float fill);

    // Index of the aimed plane out of `planes` for the arrow's distance from the centre: the centre
    // aims at the farthest plane, the edge of the dial near the first.
    static int AimedPlane(int planes, float hitPoint);
    // Velocity of a 30-degree launch from `from` that comes down on `to`'s height at `to` under
    // gravity of strength `gravity`, heading towards `to` across the ground.
    static glm::vec3 LaunchVelocity(glm::vec3 from, glm::vec3 to, float gravity);

    // The text of a plane's label read back as a number; 0 when it is not one.
    static double ParseMultiplier(std::string_view label);
};
