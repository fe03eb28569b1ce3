#pragma once

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiPlacement.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Button;
class Panel;
class Text;
}  // namespace engine

// Small builders for the screen tree, so the scene reads as a layout rather than as wiring.
// Sizes and offsets are reference pixels on the 1080x1920 canvas; anchors run -0.5..0.5.
class UiFactory {
public:
    struct Place {
        glm::vec2 size{100.0F};
        glm::vec2 anchor{0.0F};
        glm::vec2 offset{0.0F};
        engine::UiStretch stretch = engine::UiStretch::None;
        glm::vec2 pivot{0.0F};
    };

    static engine::GameObject& rect(engine::GameObject& parent, const std::string& name, const Place& place);
    static engine::Panel& panel(engine::GameObject& parent, const std::string& name, const Place& place, glm::vec4 color);
    // A full-screen dim layer that swallows presses, for popups.
    static engine::Panel& backdrop(engine::GameObject& parent, const std::string& name);
    static engine::Text& text(engine::GameObject& parent, const std::string& name, const Place& place, const std::string& content,
                              float fontSize, glm::vec4 color);
    static engine::Image& image(engine::GameObject& parent, const std::string& name, const Place& place, glm::vec4 color);
    // A full-screen screen object: a menu, a HUD or a popup's root.
    static engine::GameObject& screen(engine::GameObject& canvas, const std::string& name);
    // A popup card on a dim backdrop, with its title; returns the card.
    static engine::GameObject& popup(engine::GameObject& screenRoot, const std::string& title, glm::vec4 titleColor);
    // The primary way out of a popup, at the bottom of its card.
    static engine::Button& continueButton(engine::GameObject& card, const std::string& label = "CONTINUE");
    // A fill gauge: a dark track and a coloured fill on top; returns the fill for driving.
    static engine::Image& gauge(engine::GameObject& parent, const std::string& name, const Place& place, glm::vec4 color,
                                engine::Image::FillMethod method);
    // A rounded coloured button with a centred label child named "Label". It clicks when pressed
    // unless `silent` (a button whose action has its own sound at once, as the slap's swing).
    static engine::Button& button(engine::GameObject& parent, const std::string& name, const Place& place, glm::vec4 color,
                                  const std::string& label, float fontSize = 64.0F, bool silent = false);
};
