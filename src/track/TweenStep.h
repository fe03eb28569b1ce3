#pragma once

#include "engine/scene/Handle.h"

#include <functional>

// The completion callback of one step of a motion cycle: it starts the component's next step,
// unless the component is gone meanwhile (it may be destroyed apart from the part it moves).
// Holding just a handle keeps the callback inside std::function's small buffer.
template <auto Step, class C>
std::function<void()> nextStep(C& component) {
    return [self = engine::Handle<C>(component)] {
        if (C* c = self.get()) (c->*Step)();
    };
}
