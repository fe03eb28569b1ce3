#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}
class MoneyFx;
class PowerBar;
class PrizePanel;
class UIController;

// What the end of a level shows besides the battle HUD: the power gauge that the boss arena and
// the bonus platform carry, and the prize screen's counters, offer and ways out.
class EndScreens {
public:
    // Under the prize screen's card: the bonus counter, the video offer with its price, the skip
    // button, the win confetti and the flying coins; the card's continue button becomes the one
    // shown after the video. Call while the canvas is still being built (before UIController
    // wakes), so the skip button is bound to the way out like every other end-screen exit.
    static void build(UIController& ui, PrizePanel& prize);

    // Coins that fly from where a payment is shown to the coin counter of the top bar, over
    // everything on `root`'s screen; each screen that pays has one set.
    static MoneyFx& flyingCoins(engine::GameObject& root);

    // A power gauge in the world facing the follow camera: a dial with its strength bands, the
    // swinging arrow and the number label above it. `localPosition` is the dial's pivot.
    static PowerBar& powerBar(engine::GameObject& parent, glm::vec3 localPosition);
};
