/*
 * Drives the body's yaw along a sine of the time spent in the menu, and squares it up once on
 * leaving.
 */
#include "player/MenuShowcase.h"

#include "core/UIController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

// With the defaults the yaw is 180 at 0 s, 215 at 1.75 s and 145 at 5.25 s.
float MenuShowcase::yawAt(const Settings& s, float seconds) {
    constexpr float kTau = 6.2831853F;
    return s.facing + s.sway * std::sin(kTau * seconds / std::max(s.swaySeconds, 0.1F));
}

void MenuShowcase::Update() {
    const UIController* ui = UIController::Instance();
    const bool menu = ui != nullptr && ui->IsMenuShown();
    if (!menu) {
        if (posing_) transform().setLocalEulerAngles({0.0F, 0.0F, 0.0F});
        posing_ = false;
        shownFor_ = 0.0F;
        return;
    }
    posing_ = true;
    shownFor_ += scene().deltaTime();
    transform().setLocalEulerAngles({0.0F, yawAt(settings, shownFor_), 0.0F});
}
