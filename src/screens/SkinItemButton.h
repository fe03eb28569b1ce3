#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <string>

class SkinPanel;

// One slot of the skin shop: a tap wears its skin once it is owned.
class SkinItemButton final : public engine::Component {
public:
    engine::Handle<engine::GameObject> lockBg;
    engine::Handle<engine::GameObject> selectBG;
    engine::Handle<engine::GameObject> hightLightBg;
    engine::Handle<SkinPanel> skinPanel;
    // The skin's preview; its object name is the skin's name.
    engine::Handle<engine::GameObject> item;
    bool isUnlocked = false;

    void Awake() override;

    const std::string& skinName() const;
    void SelectItem();
    void Deselect();
    void UnlockItem();
    void HighLight(float seconds);
    void DeactiveHighLight();
};
