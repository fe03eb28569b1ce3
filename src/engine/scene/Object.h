#pragma once

#include <cstdint>

namespace engine {

// Identity of a scene object or component: a slot index and the generation of that slot. Index 0
// is never used, so a default id is the null id.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Base of everything a Handle may point at. Registering in the object table at construction is
// what lets a handle detect that its target died: the slot's generation moves on when it is freed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

    // Main thread only; null when the object is gone.
    static Object* find(ObjectId id);

private:
    ObjectId id_;
};

}  // namespace engine
