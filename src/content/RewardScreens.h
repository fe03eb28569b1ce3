#pragma once

namespace engine {
class GameObject;
}
class UIController;

// The screens that follow the end screens: the surprise gift and the chest screen. Both close
// themselves and lead on through the controller's gift-and-chest check, so a run that earned both
// shows the gift, then the chests, then the menu.
class RewardScreens {
public:
    static constexpr int kChests = 9;

    // Builds both (hidden) under the canvas and wires them to the controller.
    static void build(engine::GameObject& canvas, UIController& ui);
};
