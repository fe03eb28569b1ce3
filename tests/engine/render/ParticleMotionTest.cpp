/*
 * Checks particle motion as plain calculation: particleAt() gets the look, seed, index, count and
 * clock and returns one particle, so no effect has to be created or advanced. The tests sweep time
 * and index over the looks and check bounds, fading, repeatability and the general direction of
 * movement. Visibility is judged over all the particles of an effect, by the largest alpha where
 * nothing should show and by the sum where something should.
 */
#include "engine/render/ParticleMotion.h"
#include "engine/scene/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::ParticleClock;
using engine::ParticleLook;

// The sweeping tests below run through this table, so a look missing from it would escape their
// checks.
constexpr ParticleLook kLooks[] = {ParticleLook::Pop,  ParticleLook::Sparkle,  ParticleLook::Smash,
                                   ParticleLook::Slap, ParticleLook::Confetti, ParticleLook::Glow};
constexpr int kCount = 40;
constexpr float kDuration = 0.8F;

// The largest alpha bounds that of every particle, so a tiny result here means the whole effect
// has vanished.
float maxAlpha(ParticleLook look, std::uint32_t seed, const ParticleClock& clock) {
    float best = 0.0F;
    for (int i = 0; i < kCount; ++i) best = std::max(best, engine::particleAt(look, seed, i, kCount, clock).alpha);
    return best;
}

// Glow halos are faint one by one and show by adding up, so visibility is judged on the sum.
float totalAlpha(ParticleLook look, std::uint32_t seed, const ParticleClock& clock) {
    float sum = 0.0F;
    for (int i = 0; i < kCount; ++i) sum += engine::particleAt(look, seed, i, kCount, clock).alpha;
    return sum;
}

TEST(ParticleLookNamed, KnowsTheContentsLooksAndNothingElse) {
    const struct {
        const char* name;
        std::optional<ParticleLook> look;
    } cases[] = {{"pop", ParticleLook::Pop},
                 {"sparkle", ParticleLook::Sparkle},
                 {"smash", ParticleLook::Smash},
                 {"slap", ParticleLook::Slap},
                 {"confetti", ParticleLook::Confetti},
                 {"glow", ParticleLook::Glow},
                 {"Pop", std::nullopt},
                 {"", std::nullopt},
                 {"fireworks", std::nullopt}};
    // Names match by exact case, so "Pop" is as unknown as "fireworks", and an empty name gives
    // nullopt too.
    for (const auto& c : cases) EXPECT_EQ(engine::particleLookNamed(c.name), c.look) << c.name;
}

TEST(ParticleAt, StaysInsideItsReachWithAlphaAndSizeInRange) {
    for (ParticleLook look : kLooks) {
        const float reach = engine::particleReach(look);
        // Reach is measured in the look's own space: in view space it limits x and y separately,
        // otherwise it limits the distance from the effect's origin.
        const bool inView = engine::particleSpace(look) == engine::ParticleSpace::View;
        for (bool loop : {false, true}) {
            // Takes 37 steps per cycle over three cycles, about 0.022 s apart up to 2.4 s. A
            // single burst is thus also sampled long after its end, and a loop across its
            // restarts.
            for (float elapsed = 0.0F; elapsed < kDuration * 3.0F; elapsed += kDuration / 37.0F) {
                for (int i = 0; i < kCount; ++i) {
                    SCOPED_TRACE(::testing::Message() << "look " << static_cast<int>(look) << " loop " << loop << " at "
                                                      << elapsed << " particle " << i);
                    const engine::Particle p = engine::particleAt(look, 1234U, i, kCount, {elapsed, kDuration, loop});
                    ASSERT_GE(p.alpha, 0.0F);
                    ASSERT_LE(p.alpha, 1.0F);
                    ASSERT_GE(std::min(p.halfSize.x, p.halfSize.y), 0.0F);
                    if (inView) {
                        ASSERT_LE(std::max(std::abs(p.position.x), std::abs(p.position.y)), reach);
                        // A particle with alpha 0 is not seen, so it may have any depth; a visible
                        // one must be in front of the camera.
                        ASSERT_TRUE(p.alpha == 0.0F || p.position.z > 0.0F) << "behind the camera";
                    } else {
                        ASSERT_LE(glm::length(p.position), reach);
                    }
                }
            }
        }
    }
}

TEST(ParticleAt, ABurstShowsAtOnceAndFadesToNothingByItsEnd) {
    for (ParticleLook look : kLooks) {
        SCOPED_TRACE(static_cast<int>(look));
        // A tenth of the way in is 0.08 s, and by then the alphas of the 40 particles must add up
        // to more than 1.
        EXPECT_GT(totalAlpha(look, 7U, {0.1F * kDuration, kDuration, false}), 1.0F);
        EXPECT_LT(maxAlpha(look, 7U, {0.995F * kDuration, kDuration, false}), 0.02F);
        // From the end onwards the alpha has to be exactly 0, not merely small as it is just
        // before.
        EXPECT_EQ(maxAlpha(look, 7U, {kDuration, kDuration, false}), 0.0F);
        EXPECT_EQ(maxAlpha(look, 7U, {5.0F * kDuration, kDuration, false}), 0.0F);
        // A loop keeps going long after one cycle.
        EXPECT_GT(totalAlpha(look, 7U, {10.37F * kDuration, kDuration, true}), 1.0F);
    }
}

TEST(ParticleAt, IsAPureFunctionOfItsArgumentsAndTheSeedSetsEffectsApart) {
    const engine::ObjectId a{3, 1};
    const engine::ObjectId b{4, 1};
    // Shares its first number with a and differs in the second, and still has to get a seed of its
    // own.
    const engine::ObjectId reused{3, 2};
    EXPECT_EQ(engine::particleSeed(a), engine::particleSeed(engine::ObjectId{3, 1}));
    EXPECT_NE(engine::particleSeed(a), engine::particleSeed(b));
    EXPECT_NE(engine::particleSeed(a), engine::particleSeed(reused));
    for (ParticleLook look : kLooks) {
        SCOPED_TRACE(static_cast<int>(look));
        const ParticleClock clock{0.3F, kDuration, false};
        int moved = 0;
        for (int i = 0; i < kCount; ++i) {
            const engine::Particle first = engine::particleAt(look, engine::particleSeed(a), i, kCount, clock);
            const engine::Particle again = engine::particleAt(look, engine::particleSeed(a), i, kCount, clock);
            EXPECT_EQ(first.position, again.position);
            EXPECT_EQ(first.halfSize, again.halfSize);
            EXPECT_EQ(first.alpha, again.alpha);
            EXPECT_EQ(first.spin, again.spin);
            const engine::Particle other = engine::particleAt(look, engine::particleSeed(b), i, kCount, clock);
            // Counts the particles that the other seed puts somewhere else, ignoring differences
            // of a thousandth of a unit or less.
            if (glm::length(first.position - other.position) > 1e-3F) ++moved;
        }
        // Only the unseeded centre piece of some looks (ring, flash) may coincide.
        EXPECT_GE(moved, kCount - 1);
        // Valid indices run from 0 to count - 1. One past the end and -1 both give an invisible
        // particle instead of an error.
        EXPECT_EQ(engine::particleAt(look, 1U, kCount, kCount, clock).alpha, 0.0F);
        EXPECT_EQ(engine::particleAt(look, 1U, -1, kCount, clock).alpha, 0.0F);
    }
}

TEST(ParticleAt, PopSpreadsThenFallsAndSparkleRises) {
    // The mean position of all the particles, seen or not. Seed and indices are the same at both
    // times compared, so the difference is movement alone.
    const auto centroid = [](ParticleLook look, float elapsed) {
        glm::vec3 sum(0.0F);
        for (int i = 0; i < kCount; ++i) sum += engine::particleAt(look, 99U, i, kCount, {elapsed, kDuration, false}).position;
        return sum / static_cast<float>(kCount);
    };
    // Pop is compared from 0.24 s rather than from its start, so that its first outward spread
    // does not hide the fall. Sparkle has to rise by more than 0.5 and confetti to drop by more
    // than 1 between 0.08 s and 0.72 s.
    EXPECT_LT(centroid(ParticleLook::Pop, 0.9F * kDuration).y, centroid(ParticleLook::Pop, 0.3F * kDuration).y);
    EXPECT_GT(centroid(ParticleLook::Sparkle, 0.9F * kDuration).y, centroid(ParticleLook::Sparkle, 0.1F * kDuration).y + 0.5F);
    EXPECT_LT(centroid(ParticleLook::Confetti, 0.9F * kDuration).y, centroid(ParticleLook::Confetti, 0.1F * kDuration).y - 1.0F);
}

}  // namespace
