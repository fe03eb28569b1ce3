/*
 * Hands each object a table slot on construction and recycles it on destruction.
 */
#include "engine/scene/Object.h"

#include <cstddef>
#include <vector>

namespace engine {

struct Object::Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is the null id
    std::vector<std::uint32_t> free;
};

Object::Table& Object::table() {
    static Table t;
    return t;
}

Object::Object() {
    auto& t = table();
    std::uint32_t index = 0;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        // Growing the vector may move its storage, so the pointer used by find is refreshed here.
        slots_ = t.slots.data();
        slotCount_ = static_cast<std::uint32_t>(t.slots.size());
    }
    t.slots[index].object = this;
    id_ = ObjectId{index, t.slots[index].generation};
}

Object::~Object() {
    auto& t = table();
    Slot& slot = t.slots[id_.index];
    slot.object = nullptr;
    // An id {1, 1} stops matching once slot 1 reaches generation 2, even after reuse.
    ++slot.generation;
    t.free.push_back(id_.index);
}

}  // namespace engine
