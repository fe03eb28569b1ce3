#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class Button;
class ParticleEffect;
class Text;
}  // namespace engine

// One upgrade button of the menu; every part is wired by the scene.
class UpgradeButton final : public engine::Component {
public:
    engine::Handle<engine::Button> button;
    engine::Handle<engine::GameObject> AdIcon;
    engine::Handle<engine::GameObject> notifUpgrade;
    engine::Handle<engine::GameObject> disableBtn;
    engine::Handle<engine::Text> level;
    engine::Handle<engine::Text> price;
    engine::Handle<engine::ParticleEffect> upgradeFX;
};
