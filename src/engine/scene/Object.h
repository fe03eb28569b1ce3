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

    // Main thread only; null when the object is gone. Inline: every handle goes through it,
    // many times a tick.
    static Object* find(ObjectId id) {
        if (id.index == 0 || id.index >= slotCount_) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };

    // The table's storage as the look-up sees it, kept in step with the table whenever it grows:
    // plain values, set before any object exists, whatever the order of static construction.
    static inline const Slot* slots_ = nullptr;
    static inline std::uint32_t slotCount_ = 0;

    struct Table;
    static Table& table();

    ObjectId id_;
};

}  // namespace engine
