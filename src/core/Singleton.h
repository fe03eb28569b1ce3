#pragma once

#include "engine/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

// Base of a scene component of which exactly one exists; Instance() finds it in the scene or makes
// it. The per-type state belongs to one run of the application (one engine::Runtime), so a test
// that starts a fresh run starts with a fresh singleton.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        // The monitor guards the lookup so that a first access from another thread cannot make a
        // second instance; every path out releases it.
        std::lock_guard lock(_lock);
        engine::Runtime* rt = engine::Runtime::currentOrNull();
        if (rt == nullptr) return nullptr;
        if (state().epoch != rt->epoch()) state() = State{rt->epoch(), {}, false};
        if (state().applicationIsQuitting) {
            engine::Log::warning(
                "[Singleton] Instance '{}' already destroyed on application quit. Won't create "
                "again - returning null.",
                typeName());
            return nullptr;
        }
        if (T* existing = state()._instance.get()) return existing;
        const auto found = rt->scene().template findObjectsOfType<T>();
        if (!found.empty()) {
            state()._instance = engine::Handle<T>(found.front());
            if (found.size() > 1) {
                engine::Log::error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 "
                    "singleton! Reopening the scene might fix it.");
            }
            return found.front();
        }
        engine::GameObject& holder = rt->scene().createObject("(singleton) " + typeName());
        T& created = holder.template addComponent<T>();
        rt->scene().dontDestroyOnLoad(holder);
        state()._instance = engine::Handle<T>(created);
        return &created;
    }

    void OnDestroy() override {
        // Any instance going away means the run is shutting down: never create another.
        engine::Runtime* rt = engine::Runtime::currentOrNull();
        if (rt != nullptr && state().epoch == rt->epoch()) state().applicationIsQuitting = true;
    }

    // The class's own name, without namespaces, as the log lines and object names show it.
    static std::string typeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                         std::free);
        std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(T).name());
        const auto colons = name.rfind("::");
        return colons == std::string::npos ? name : name.substr(colons + 2);
    }

private:
    struct State {
        std::uint64_t epoch = 0;
        engine::Handle<T> _instance;
        bool applicationIsQuitting = false;
    };
    static State& state() {
        static State s;
        return s;
    }

    static inline std::mutex _lock;
};
