#pragma once

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
}
namespace engine {
class ParticleEffect;
}
class MoneyFx;
class PowerBar;
class PrizePanel;
class UIController;

// What the end of a level shows besides the battle HUD: the power gauge that the boss arena and
// the bonus platform carry, the end cards' title ribbons, and the prize screen's counters, offer
// and ways out.
class EndScreens {
public:
    // Under the prize screen's card: the bonus counter, the video offer with its price, the skip
    // button, the win confetti and the flying coins; the card's continue button becomes the one
    // shown after the video. Call while the canvas is still being built (before UIController
    // wakes), so the skip button is bound to the way out like every other end-screen exit.
    static void build(UIController& ui, PrizePanel& prize);

    // A ribbon across the top of an end screen's card, behind its title: a band a little wider than
    // the card with a darker tail folded behind each end. The card's title is kept drawn over it.
    static engine::GameObject& ribbon(engine::GameObject& card, const std::string& name, glm::vec4 band, glm::vec4 tail);

    // Coins that fly from where a payment is shown to the coin counter of the top bar, over
    // everything on `root`'s screen; each screen that pays has one set.
    static MoneyFx& flyingCoins(engine::GameObject& root);

    // The power gauge as part of the screen: pinned low in `camera`'s view, above the slap button
    // and clear of the counters and health bars, a dial with its strength bands, the swinging
    // arrow and the number label under its hub. `camera` may be null (the gauge then stays put).
    static PowerBar& powerBar(engine::GameObject& parent, engine::GameObject* camera);

    // The gold pop where a flight or a jump comes down on the plane that pays, waiting inactive
    // under `root` for the show to play it.
    static engine::ParticleEffect& landingBurst(engine::GameObject& root);
};
