#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Button;
}

// The settings panel: the sound and vibration switches, both stored, and the review prompt.
class SettingsController final : public engine::Component {
public:
    // A switch's picture: the look of the button's face and the word on it (a child text named
    // "State", when the button has one).
    struct Sprite {
        std::string picture = "rounded";
        glm::vec4 color{1.0F};
        std::string label;
    };

    Sprite onSprite;
    Sprite offSprite;
    engine::Handle<engine::Button> audioButton;
    engine::Handle<engine::Button> vibrationButton;
    engine::Handle<engine::Button> rattingButton;
    bool isTurnMusicOn = true;
    bool isTurnVibrationOn = true;

    void OnEnable() override;

    void SettingMusic();
    void SettingVibration();
    void Ratting();

private:
    void show(engine::Button* button, const Sprite& sprite);

    bool registered_ = false;
};
