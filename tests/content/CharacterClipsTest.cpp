/*
 * Checks the clip tables and poses of the characters without running a game. The clip test looks
 * states up by name and counts their events, since an event that is absent or doubled would change
 * how often a blow or damage lands; the rig test samples poses at one moment.
 */
#include "content/CharacterClips.h"
#include "content/CharacterRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

int eventsNamed(const engine::AnimatorStateDef& s, const std::string& op) {
    return static_cast<int>(std::count_if(s.events.begin(), s.events.end(), [&](const auto& e) { return e.operation == op; }));
}

// The result points into def.states, so the definition must outlive it; that is why the test keeps
// player, boss and chest as locals. Null when no state has the name.
const engine::AnimatorStateDef* find(const engine::AnimatorControllerDef& def, const std::string& name) {
    for (const auto& s : def.states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// The battle relies on each slap clip raising its blow once, and each hit clip its damage once.
TEST(CharacterClips, EveryClipTheGameNamesExistsWithItsEventOnce) {
    const auto player = CharacterClips::player();
    for (const char* name : {"Idle", "Run", "Attack", "Attack1", "Attack2", "Attack3", "Attack4", "TakeDamage", "Victory", "Jump",
                             "Jump1", "Jump2"}) {
        ASSERT_NE(find(player, name), nullptr) << name;
    }
    const auto boss = CharacterClips::boss();
    for (int i = 1; i <= 4; ++i) {
        const auto* attack = find(boss, "Attack" + std::to_string(i));
        ASSERT_NE(attack, nullptr);
        // Asserted, not just expected, because front() below needs an event to read.
        ASSERT_EQ(eventsNamed(*attack, "SendDamage"), 1);
        EXPECT_EQ(attack->events.front().argument, 4 + i);  // the boss's own slap sounds
        const auto* slap = find(player, "Attack" + std::to_string(i));
        EXPECT_EQ(eventsNamed(*slap, "SendDamage"), 1);
        // The sounds do not overlap: the player's slaps carry 1 to 4, the boss's 5 to 8.
        EXPECT_EQ(slap->events.front().argument, i);
    }
    EXPECT_EQ(eventsNamed(*find(boss, "TakeDamage"), "TakeDamage"), 1);
    EXPECT_EQ(eventsNamed(*find(player, "TakeDamage"), "TakeDamage"), 1);
    EXPECT_EQ(eventsNamed(*find(player, "Jump"), "PrepareJump"), 1);
    EXPECT_NE(find(boss, "Jump"), nullptr);
    EXPECT_NE(find(boss, "Victory"), nullptr);
    const auto chest = CharacterClips::chest();
    ASSERT_NE(find(chest, "Rotate"), nullptr);
    EXPECT_EQ(eventsNamed(*find(chest, "Open"), "OpenReward"), 1);
}

TEST(CharacterRig, RunSwingsLimbsOppositeAndIdleStaysCalm) {
    const auto stride = CharacterRig::poseOf("Run", 0.25F);
    // The left arm goes forward while the right arm and the left leg go back, each past a minimum
    // swing.
    EXPECT_GT(stride.armLeft.x, 50.0F);
    EXPECT_LT(stride.armRight.x, -50.0F);
    EXPECT_LT(stride.legLeft.x, -40.0F);
    const auto idle = CharacterRig::poseOf("Idle", 0.25F);
    EXPECT_LT(std::abs(idle.armLeft.z), 10.0F);
    EXPECT_LT(idle.lift, 0.05F);
}

}  // namespace
