#pragma once

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The screens opened from the menu: the bonus gift, the skin shop and the settings. Their layout
// and controls are here; what the controls do belongs to the screens' own components.
class MenuScreens {
public:
    struct Openers {
        engine::Button* bonusGift = nullptr;
        engine::Button* shop = nullptr;
        engine::Button* settings = nullptr;
    };

    // Builds the three screens (hidden) under the canvas and binds the openers to them.
    static void build(engine::GameObject& canvas, const Openers& openers);
};
