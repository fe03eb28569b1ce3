#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;

// A node of the scene: a name, a tag, a layer, a transform, components and child objects, all
// owned by it. Created and destroyed only through the Scene.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isDestroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (c->dead_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = getComponent<T>()) return own;
        for (const auto& child : children_) {
            if (T* found = child->getComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    // This object's component of type T, else the nearest ancestor's; null when none has one, or
    // when this object is inactive and `includeInactive` is false.
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        for (const GameObject* o = this; o != nullptr; o = o->parent_) {
            if (T* found = o->getComponent<T>()) return found;
        }
        return nullptr;
    }

    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (c->dead_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const auto& child : children_) child->getComponentsInChildren(out, includeInactive);
    }

    std::size_t componentCount() const { return components_.size(); }
    Component& componentAt(std::size_t index) const { return *components_[index]; }

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t index) const { return *children_[index]; }
    int siblingIndex() const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void attach(std::unique_ptr<Component> component);
    void reparent(GameObject* newParent);
    // Recomputes activeInHierarchy below this object and fires Awake/OnEnable/OnDisable as states change.
    void refreshActive();
    // Marks this object and its ancestors as leading to something the next collection frees.
    void markDebris();

    // What a tick reads of an object (its parent, its pose, its flags) comes first and together,
    // in the fewest cache lines; the names, read only by searches, after.
    Scene& scene_;
    GameObject* parent_ = nullptr;
    Transform transform_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool torn_ = false;  // destruction ran; freed at the next collection
    // This object, a component of it or something below it was torn down and waits to be freed:
    // the collection walks only down such paths. Set on every ancestor of what was torn.
    bool debris_ = false;
    bool persistent_ = false;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// Shows or hides scene data that may be missing: a null or destroyed target is left alone.
inline void setShown(GameObject* obj, bool shown) {
    if (obj != nullptr) obj->setActive(shown);
}
inline void setShown(const Handle<GameObject>& obj, bool shown) { setShown(obj.get(), shown); }
// The object a component sits on.
template <class T>
void setShown(const Handle<T>& component, bool shown) {
    if (T* c = component.get()) c->gameObject().setActive(shown);
}

}  // namespace engine
