/*
 * Holds a button's listeners and calls them in order on a click. Removing a listener only marks
 * it; prune() does the erasing, and holds off while any click() is running so that the indices
 * being walked stay valid.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {
namespace {

// Scene::destroy marks only the object asked for; its children learn of it at the end of the tick.
bool dying(const Component& c) {
    if (c.isDestroyPending()) return true;
    for (const GameObject* o = &c.gameObject(); o != nullptr; o = o->parent()) {
        if (o->isDestroyPending()) return true;
    }
    return false;
}

}  // namespace

void Button::setInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) pressed_ = false;
}

Button::ListenerId Button::addListener(Component& owner, std::function<void()> action) {
    prune();
    Listener l;
    l.id = nextId_++;
    l.owner = Handle<Component>(owner);
    l.action = std::move(action);
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
}

// The button becomes the owner, so removeListeners() called with the button drops these listeners
// too.
Button::ListenerId Button::addListener(std::function<void()> action) { return addListener(*this, std::move(action)); }

void Button::removeListener(ListenerId id) {
    for (Listener& l : listeners_) {
        if (l.id == id) l.removed = true;
    }
    prune();
}

void Button::removeListeners(const Component& owner) {
    for (Listener& l : listeners_) {
        if (l.owner.id() == owner.id()) l.removed = true;
    }
    prune();
}

void Button::removeAllListeners() {
    for (Listener& l : listeners_) l.removed = true;
    prune();
}

std::size_t Button::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), callable));
}

bool Button::callable(const Listener& listener) {
    if (listener.removed) return false;
    const Component* owner = listener.owner.get();
    return owner != nullptr && !dying(*owner);
}

bool Button::clickable() const { return interactable_ && isActiveAndEnabled() && !dying(*this); }

bool Button::click() {
    if (!clickable()) return false;
    ++clicking_;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Tested at each turn rather than once up front, because an earlier listener may have
        // removed this one or asked for its owner's destruction.
        if (!callable(listeners_[i])) continue;
        // A copy: a listener that adds listeners may move the vector, and with it this function.
        const std::function<void()> action = listeners_[i].action;
        action();
    }
    // A listener may click this same button again; the depth then goes 1, 2, 1, 0 and only the
    // outermost call compacts the list.
    --clicking_;
    prune();
    return true;
}

void Button::OnDisable() { pressed_ = false; }

void Button::prune() {
    if (clicking_ > 0) return;
    // A listener whose owner is marked for destruction but still resolves stays in the list for
    // now; callable() already skips it.
    std::erase_if(listeners_, [](const Listener& l) { return l.removed || !l.owner; });
}

}  // namespace engine
