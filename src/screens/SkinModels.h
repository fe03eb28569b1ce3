#pragma once

#include "engine/scene/Prefab.h"

#include <string>

namespace engine {
class GameObject;
}

// The skin models the reward screens show, found by resource path ("Skin/" + the skin's name).
// The content registers one template per skin when it builds the scene; the screens only create
// copies. An unknown path creates nothing.
class SkinModels {
public:
    static constexpr const char* kFolder = "Skin/";

    static void add(const std::string& path, engine::Prefab model);
    // A fresh copy under `parent`, active; null when no model has that path.
    static engine::GameObject* create(const std::string& path, engine::GameObject& parent);
    // A copy of a skin's model placed as the reward screens place one: on the "UI" layer, at a
    // local scale, position and rotation (degrees), shown. Null when the skin has no model.
    static engine::GameObject* place(const std::string& skin, engine::GameObject& parent, float scale, glm::vec3 position,
                                     glm::vec3 eulerDegrees);
};
