#pragma once

#include "engine/scene/Object.h"

namespace engine {

// A non-owning reference that reads as null once its target is destroyed. Routines, tweens and
// listeners hold these, so whoever outlives its target simply stops instead of touching freed memory.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) : id_(target != nullptr ? target->Object::id() : ObjectId{}) {}  // NOLINT: implicit by design
    Handle(T& target) : id_(target.Object::id()) {}                                    // NOLINT

    // The slot still holding this id can only hold the very object the handle was made from.
    T* get() const { return static_cast<T*>(Object::find(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

private:
    ObjectId id_;
};

}  // namespace engine
