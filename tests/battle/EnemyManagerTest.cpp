/*
 * Exercises the boss inside a running battle: taking pending damage, choosing its head piece and
 * delivering its slap. Each test prepares stats or saved values first and then opens the turn or
 * rebuilds the level, since those steps read them. Damage goes through healthMinus, which
 * ApplyDamage subtracts and clears before it redraws the bars.
 */
#include "BattleFixture.h"

#include "battle/BossHeadEquip.h"
#include "battle/EnemyAnimationHandle.h"
#include "engine/anim/Animator.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerAnimationHandle.h"

#include <gtest/gtest.h>

namespace {

using Boss = BattleFixture;

TEST_F(Boss, ABlowLargerThanItsHealthLeavesZeroAndDecidesTheBattle) {
    bossStats(10, 40);
    openFirstTurn();
    // The pending blow exceeds the health, 95 against 40, so a plain subtraction would give -55
    // where zero is expected.
    boss().healthMinus = 95;
    boss().ApplyDamage();
    EXPECT_EQ(boss().healthCurrent, 0);
    EXPECT_EQ(boss().healthMinus, 0);
    EXPECT_TRUE(battle->isEnd);
    EXPECT_TRUE(boss().ragdoll->activeSelf());
    EXPECT_FALSE(boss().animator->gameObject().activeSelf());
    EXPECT_EQ(ui().hpEnemyText->text, "0");
    EXPECT_EQ(ui().enemyBar->fillAmount(), 0.0F);
    EXPECT_EQ(ui().enemyBar->color, glm::vec4(1.0F, 0.0F, 0.0F, 1.0F));
}

TEST_F(Boss, NoPendingDamageOnlyRedrawsTheBars) {
    bossStats(10, 300);
    openFirstTurn();
    // A text the game would not write itself proves that the call redraws the label even when no
    // health is lost.
    ui().hpEnemyText->text = "stale";
    boss().ApplyDamage();
    EXPECT_EQ(boss().healthCurrent, 300);
    EXPECT_FALSE(battle->isEnd);
    EXPECT_EQ(ui().hpEnemyText->text, "300");
}

TEST_F(Boss, WearsTheStoredHeadPieceAndStartsOverPastTheLast) {
    // With five pieces the last index is 4, so a stored 5 or 9 goes back to piece 0, and that
    // choice is saved again.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {5, 0}, {9, 0}};
    for (auto [stored, worn] : cases) {
        PrefsUtil::CurrentEnemyEquip = stored;
        rebuildLevel();
        const engine::GameObject& holder = boss().gameObject().getComponentInChildren<BossHeadEquip>()->gameObject();
        ASSERT_EQ(holder.childCount(), 5U);
        for (std::size_t i = 0; i < holder.childCount(); ++i) {
            EXPECT_EQ(holder.child(i).activeSelf(), static_cast<int>(i) == worn) << stored << " piece " << i;
        }
        EXPECT_EQ(static_cast<int>(PrefsUtil::CurrentEnemyEquip), worn);
    }
}

TEST_F(Boss, ItsSlapPlaysTheNumberedSoundAndHandsTheTurnOver) {
    bossStats(10, 300);
    openFirstTurn();
    // The null device keeps a log of requests, which lets the sound be checked without playing it.
    auto* device = dynamic_cast<engine::NullSoundDevice*>(&rt.sound());
    ASSERT_NE(device, nullptr);
    // Calls the clip's event handler directly, so no attack animation has to run. The argument 2
    // picks "SlapSound2".
    boss().gameObject().getComponentInChildren<EnemyAnimationHandle>()->SendDamage(2);
    tick(10);
    bool played = false;
    for (const auto& r : device->requests()) played |= r.kind == engine::SoundRequest::Kind::PlayEffect && r.clip == "SlapSound2";
    EXPECT_TRUE(played);
    const auto* body = player().playerAnimation.get();
    EXPECT_EQ(body->animator->currentState(), "TakeDamage");
}

}  // namespace
