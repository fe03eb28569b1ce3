/*
 * Keeps one shared table of model templates keyed by resource path and instantiates copies from
 * it. Templates must be added before a screen asks for them; place builds on create and sets
 * layer, scale, position and rotation before it activates the copy.
 */
#include "screens/SkinModels.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

#include <unordered_map>

namespace {

std::unordered_map<std::string, engine::Prefab>& models() {
    static std::unordered_map<std::string, engine::Prefab> all;
    return all;
}

}  // namespace

// Adding a path a second time replaces its template for later copies.
void SkinModels::add(const std::string& path, engine::Prefab model) { models()[path] = std::move(model); }

engine::GameObject* SkinModels::create(const std::string& path, engine::GameObject& parent) {
    const auto found = models().find(path);
    // A path registered with an empty prefab counts as having no model, the same as an unknown
    // path.
    if (found == models().end() || !found->second) return nullptr;
    return &found->second.instantiate(parent.scene(), &parent.transform());
}

engine::GameObject* SkinModels::place(const std::string& skin, engine::GameObject& parent, float scale, glm::vec3 position,
                                      glm::vec3 eulerDegrees) {
    engine::GameObject* model = create(kFolder + skin, parent);
    if (model == nullptr) return nullptr;
    model->setLayer(engine::Layers::nameToLayer("UI"));
    model->transform().setLocalScale(glm::vec3(scale));
    model->transform().setLocalPosition(position);
    model->transform().setLocalEulerAngles(eulerDegrees);
    model->setActive(true);
    return model;
}
