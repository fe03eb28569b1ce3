/*
 * Maintains the object tree and the cached activeInHierarchy_ flag. Activation and reparenting
 * both end in refreshActive, which syncs this object's components and then descends into the
 * children. Attaching a component syncs that component alone.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner has to be set before registration and syncLive, since syncLive reads the owner's
    // active state and may run Awake and OnEnable before attach returns.
    c.owner_ = this;
    components_.push_back(std::move(component));
    scene_.registerComponent(c);
    c.syncLive();
}

void GameObject::reparent(GameObject* newParent) {
    if (newParent == parent_) return;
    auto& from = scene_.siblingsOf(parent_);
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is moved out before the erase; erasing a slot that still owned this object would
    // destroy it in the middle of its own method.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    scene_.siblingsOf(parent_).push_back(std::move(self));
    // What waits to be freed below this object is found through its new parents now.
    if (debris_ && parent_ != nullptr) parent_->markDebris();
    if (newParent != nullptr) persistent_ = false;
    refreshActive();
}

void GameObject::refreshActive() {
    const bool parentActive = parent_ == nullptr || parent_->activeInHierarchy_;
    const bool nowActive = activeSelf_ && parentActive && !torn_;
    const bool changed = nowActive != activeInHierarchy_;
    activeInHierarchy_ = nowActive;
    // Index loops: a hook may add components or children while we walk.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->syncLive();
    // Children depend on this object only through activeInHierarchy_, so an unchanged value ends
    // the descent here.
    if (!changed) return;
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive();
}

void GameObject::markDebris() {
    // Ancestors of an object already marked are marked too.
    for (GameObject* o = this; o != nullptr && !o->debris_; o = o->parent_) o->debris_ = true;
}

// Searches the owning list, the scene's roots for a parentless object, so the cost grows with the
// number of siblings.
int GameObject::siblingIndex() const {
    const auto& list = parent_ != nullptr ? parent_->children_ : scene_.roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
