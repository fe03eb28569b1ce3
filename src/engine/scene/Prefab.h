#pragma once

#include "engine/scene/Handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;
class Transform;

// A named builder of an object tree: what the content calls a template. The builder fills an
// inactive root, so every component sees its fields set before its Awake runs, as loaded scene
// data would.
class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder, bool activeOnInstantiate = true)
        : name_(std::move(name)), builder_(std::move(builder)), activeOnInstantiate_(activeOnInstantiate) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(builder_); }

    // A fresh copy at a world pose, under `parent` when given.
    GameObject& instantiate(Scene& scene, Transform* parent = nullptr, glm::vec3 position = glm::vec3(0.0F),
                            glm::quat rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F)) const;

    // A copy that stays inactive and outside the world, built on first use and kept, for reading a
    // template's fields without placing it. Its components never wake up.
    GameObject& preview(Scene& scene) const;

private:
    std::string name_;
    Builder builder_;
    bool activeOnInstantiate_ = true;
    mutable Handle<GameObject> preview_;
};

}  // namespace engine
