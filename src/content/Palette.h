#pragma once

#include <glm/glm.hpp>

// The game's colours: bright, saturated, friendly; text stays readable on every panel.
namespace palette {

inline constexpr glm::vec4 kBackdrop{0.08F, 0.06F, 0.18F, 0.72F};
inline constexpr glm::vec4 kCard{1.0F, 0.97F, 0.90F, 1.0F};
inline constexpr glm::vec4 kPill{0.12F, 0.10F, 0.28F, 0.80F};
inline constexpr glm::vec4 kPrimary{0.18F, 0.80F, 0.44F, 1.0F};  // the main action: start, continue
inline constexpr glm::vec4 kAccent{1.0F, 0.62F, 0.10F, 1.0F};    // upgrades, offers
inline constexpr glm::vec4 kDanger{0.93F, 0.24F, 0.30F, 1.0F};   // slap, the boss
inline constexpr glm::vec4 kInfo{0.25F, 0.55F, 0.98F, 1.0F};     // shop, settings, the player
inline constexpr glm::vec4 kDefeat{0.33F, 0.37F, 0.50F, 1.0F};   // a lost battle: cool, no celebration
inline constexpr glm::vec4 kGold{1.0F, 0.82F, 0.16F, 1.0F};
inline constexpr glm::vec4 kKey{0.75F, 0.58F, 1.0F, 1.0F};  // keys on the track and their counter
inline constexpr glm::vec4 kKeyHole{0.20F, 0.14F, 0.36F, 1.0F};
inline constexpr glm::vec4 kGaugeBack{0.10F, 0.10F, 0.16F, 0.60F};
inline constexpr glm::vec4 kGreyOut{0.35F, 0.35F, 0.40F, 0.70F};
inline constexpr glm::vec4 kWhite{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr glm::vec4 kLabelOutline{0.10F, 0.07F, 0.20F, 1.0F};  // round text floating in the world
inline constexpr glm::vec4 kInk{0.16F, 0.12F, 0.24F, 1.0F};
inline constexpr glm::vec4 kPlayerBody{0.25F, 0.55F, 0.98F, 1.0F};
// Food is warm; the themes' obstacle colours keep well away from every one of these.
inline constexpr glm::vec4 kFood[] = {{1.0F, 0.45F, 0.25F, 1.0F}, {1.0F, 0.75F, 0.20F, 1.0F}, {0.98F, 0.35F, 0.45F, 1.0F}};

}  // namespace palette
