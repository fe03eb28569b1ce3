#pragma once

#include "engine/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <cstdint>

// The place of a scene component of which one copy serves the whole run: the first copy to wake
// takes it, and any later copy destroys its own object and does nothing more. Unlike Singleton,
// nothing is ever created here and nothing is given up when a copy goes: a lookup answers null
// until the scene has made the component, and a duplicate leaves the holder in place. The place
// belongs to one run of the application (one engine::Runtime). Main thread only.
template <class T>
class SoleInstance {
public:
    // Null before the first copy woke, and once it is gone.
    static T* get() {
        engine::Runtime* rt = engine::Runtime::currentOrNull();
        if (rt == nullptr || state().epoch != rt->epoch()) return nullptr;
        return state().holder.get();
    }

    // Called from T's Awake. A root object that takes the place survives scene loads. False when
    // another copy holds it: `self` is then switched off, so it misses every tick until its
    // object is gone at the end of this one.
    static bool claim(T& self) {
        const T* held = get();
        if (held != nullptr && held != &self) {
            self.setEnabled(false);
            self.scene().destroy(self.gameObject());
            return false;
        }
        state() = State{engine::Runtime::current().epoch(), engine::Handle<T>(self)};
        if (self.gameObject().transform().parent() == nullptr) self.scene().dontDestroyOnLoad(self.gameObject());
        return true;
    }

private:
    struct State {
        std::uint64_t epoch = 0;
        engine::Handle<T> holder;
    };
    static State& state() {
        static State s;
        return s;
    }
};
