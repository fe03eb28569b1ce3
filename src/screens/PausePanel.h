#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

// Shows the "Paused" screen while the app is paused. It sits on an object that stays active, since
// a hidden screen would not hear of the pause that should show it; nothing ticks while paused, so
// the screen is switched here, outside the tick, and drawn as it stands.
class PausePanel final : public engine::Component {
public:
    engine::Handle<engine::GameObject> screen;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
};
