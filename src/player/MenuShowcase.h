#pragma once

#include "engine/scene/Component.h"

// Turns the character's body to face the menu's camera and sways it slowly from side to side
// while the menu is up; the moment the menu goes it faces down the track again, so a run starts
// as it always has. Only the body turns: the runner's own object, which the movement steers, is
// never touched.
class MenuShowcase final : public engine::Component {
public:
    struct Settings {
        float facing = 180.0F;     // degrees of yaw that face the camera behind the runner
        float sway = 35.0F;        // degrees either side
        float swaySeconds = 7.0F;  // one full sway, there and back
    };

    Settings settings;

    void Update() override;

    // Yaw of the body, in degrees, after `seconds` in the menu.
    static float yawAt(const Settings& settings, float seconds);

private:
    float shownFor_ = 0.0F;
    bool posing_ = false;
};
