/*
 * Stateless battle arithmetic, with randomness drawn only from the generator the caller passes in.
 * The slap's damage and its animation both go through the same angle bands, so what is seen
 * matches what is dealt. A plane's multiplier is turned into label text here, and that text can be
 * read back into a number at the other end.
 */
#include "battle/BattleRules.h"

#include "engine/time/Random.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// Upper bounds are inclusive: 10 degrees is still band 0 and anything above 70 is band 4, the last
// index of the cut table.
int bandOf(float angle) {
    if (angle <= 10.0F) return 0;
    if (angle <= 30.0F) return 1;
    if (angle <= 50.0F) return 2;
    if (angle <= 70.0F) return 3;
    return 4;
}

}  // namespace

int BattleRules::SlapDamage(int maxDamage, float angleFromCentre) {
    // The cut is truncated, not the result, so rounding favours the damage: 15 at 20 degrees loses
    // 15 * 10 / 100 = 1 and deals 14.
    constexpr int kCutPercent[] = {0, 10, 20, 30, 50};
    return maxDamage - maxDamage * kCutPercent[bandOf(angleFromCentre)] / 100;
}

std::string BattleRules::SlapAnimation(float angleFromCentre, engine::Random& random) {
    switch (bandOf(angleFromCentre)) {
        case 0: return "Attack" + std::to_string(random.range(3, 5));
        case 1: return "Attack" + std::to_string(random.range(2, 4));
        case 2: return "Attack" + std::to_string(random.range(1, 3));
        case 3: return "Attack2";
        default: return "Attack1";
    }
}

int BattleRules::DrawBetween(engine::Random& random, int from, int to) {
    if (from <= to) return random.range(from, to);
    // The shift by one moves the excluded end to the low side: from 5 to 2 gives 3 + (0..2), so 3
    // to 5.
    return to + 1 + random.range(0, from - to);
}

BattleRules::BossStats BattleRules::RollBoss(int level, int playerBaseHealth, int enemyLevelAttack, int enemyLevelHealth) {
    if (level <= 10) return {playerBaseHealth, level * 15 + 100};
    return {(level + enemyLevelAttack) * 10, level * 20 + enemyLevelHealth * 25};
}

float BattleRules::BossDistance(float playerScale) {
    if (playerScale >= 1.3F && playerScale < 1.6F) return 1.5F;
    if (playerScale >= 1.6F && playerScale <= 2.0F) return 3.0F;
    return 1.0F;
}

float BattleRules::PlaneMultiplier(int j, int planes) {
    // The tens of planes are an integer division: plane 3 of 25 gives 1.3 * 2 = 2.6, and fewer
    // than ten planes give 0.
    return (static_cast<float>(j) * 0.1F + 1.0F) * static_cast<float>(planes / 10);
}

std::string BattleRules::PlaneLabel(int j, int planes) { return fmt::format("{:.7g}", PlaneMultiplier(j, planes)); }

glm::vec4 BattleRules::RampColor(glm::vec4 from, glm::vec4 to, int k) {
    // Accumulated like the ramp is built, so the steps carry the same single-precision drift.
    float t = 0.0F;
    for (int i = 0; i < std::min(k, 100); ++i) t += 0.04F;
    return from + (to - from) * std::clamp(t, 0.0F, 1.0F);
}

float BattleRules::BarFill(int health, float maxHealth) {
    // Written negated so that NaN is turned away along with zero and negative maxima.
    if (!(maxHealth > 0.0F)) return 0.0F;
    return std::clamp(static_cast<float>(health) / maxHealth, 0.0F, 1.0F);
}

glm::vec4 BattleRules::BarColor(float fill) {
    const glm::vec4 red{1.0F, 0.0F, 0.0F, 1.0F};
    const glm::vec4 green{0.0F, 1.0F, 0.0F, 1.0F};
    return red + (green - red) * fill;
}

int BattleRules::AimedPlane(int planes, float hitPoint) {
    // The distance runs down from 100: with 21 planes, a hitPoint of 25 gives t = 75 and index 20
    // * 75 / 100 = 15.
    const int t = static_cast<int>(std::fabs(hitPoint - 100.0F));
    return std::clamp((planes - 1) * t / 100, 0, std::max(planes - 1, 0));
}

glm::vec3 BattleRules::LaunchVelocity(glm::vec3 from, glm::vec3 to, float gravity) {
    const glm::vec2 across{to.x - from.x, to.z - from.z};
    const float d = glm::length(across);
    // Positive when the target lies lower than the start.
    const float h = from.y - to.y;
    // A target so far below that no 30-degree arc can miss it is reached by any arc; the launch
    // then only needs to be finite.
    const float denominator = std::max(d * 0.57735026F + h, 1e-4F);
    const float v = std::sqrt(gravity * 0.5F * d * d / denominator) * 1.1547005F;
    // Directly above or below there is no direction to normalise, so a fixed one avoids dividing
    // by zero.
    const glm::vec2 heading = d > 0.0F ? across / d : glm::vec2(0.0F, 1.0F);
    const float ground = v * 0.8660254F;
    return {heading.x * ground, v * 0.5F, heading.y * ground};
}

// from_chars reads the '.' the labels are written with whatever the process locale says, where
// strtod would stop at it under a locale that writes a decimal comma.
double BattleRules::ParseMultiplier(std::string_view label) {
    double value = 0.0;
    const char* end = label.data() + label.size();
    const auto [stop, ec] = std::from_chars(label.data(), end, value);
    // Trailing text fails the whole label, and the finite check drops "inf" and "nan", which
    // from_chars accepts.
    return ec == std::errc() && stop == end && std::isfinite(value) ? value : 0.0;
}
