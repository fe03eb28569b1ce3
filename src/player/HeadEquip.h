#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// Shows the head item of the worn skin: one child per skin, named after it.
class HeadEquip final : public engine::Component {
public:
    engine::Handle<engine::GameObject> currentItem;
    std::vector<glm::vec3> originPos;
    // The rag-doll's holder: its items are put back on the head whenever it is shown again.
    bool isRagdoll = false;

    void Awake() override;
    void OnEnable() override;

    // An empty or unknown name leaves no item shown.
    void EquipItem(const std::string& itemName);
    void DeSelect();
};
