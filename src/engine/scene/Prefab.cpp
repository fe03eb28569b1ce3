/*
 * Builds object trees from a builder function, either as placed copies or as one cached, inactive
 * preview.
 */
#include "engine/scene/Prefab.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject& Prefab::instantiate(Scene& scene, Transform* parent, glm::vec3 position, glm::quat rotation) const {
    GameObject& root = scene.createObject(name_, parent != nullptr ? &parent->gameObject() : nullptr);
    root.setActive(false);
    builder_(root);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    // Activation comes last, so Awake and OnEnable already see the built tree at its final pose.
    if (activeOnInstantiate_) root.setActive(true);
    return root;
}

GameObject& Prefab::preview(Scene& scene) const {
    // The cached copy serves only its own scene; another scene gets a new one, which replaces the
    // handle.
    if (GameObject* existing = preview_.get(); existing != nullptr && &existing->scene() == &scene) return *existing;
    GameObject& root = scene.createObject("(preview) " + name_);
    root.setActive(false);
    builder_(root);
    scene.dontDestroyOnLoad(root);
    preview_ = Handle<GameObject>(root);
    return root;
}

}  // namespace engine
