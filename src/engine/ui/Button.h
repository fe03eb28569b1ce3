#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// A screen object that can be clicked; it needs a UiRect on the same object to be hit. Every
// listener belongs to a component: once that component is destroyed (or its destruction has been
// asked for) the listener is never called again and is dropped. Listeners run in the order they
// were added, whether or not their owner is active.
//
// A click walks the listeners present when it began; during it a listener may add listeners (they
// hear the next click), remove any, hide screens or destroy objects (destruction waits for the end
// of the tick), and the walk is unaffected.
class Button final : public Component {
public:
    using ListenerId = std::uint64_t;

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    // For drawing: a press that began here is held and the pointer is still over the button.
    bool pressed() const { return pressed_; }

    ListenerId addListener(Component& owner, std::function<void()> action);
    // Tied to the button itself, for wiring done by the scene rather than by a behaviour.
    ListenerId addListener(std::function<void()> action);
    void removeListener(ListenerId id);
    void removeListeners(const Component& owner);
    void removeAllListeners();
    // Listeners that a click would call now.
    std::size_t listenerCount() const;

    // Enabled on an active object, interactable and not being destroyed.
    bool clickable() const;
    // Calls the listeners if clickable(); returns whether it was. The canvas calls this on release;
    // the bot and tests may call it directly to skip the pointer.
    bool click();

    void OnDisable() override;

private:
    friend class Canvas;

    struct Listener {
        ListenerId id = 0;
        Handle<Component> owner;
        std::function<void()> action;
        bool removed = false;
    };

    static bool callable(const Listener& listener);
    void prune();

    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
    int clicking_ = 0;  // depth of click() calls in progress; the list is only compacted at 0
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
