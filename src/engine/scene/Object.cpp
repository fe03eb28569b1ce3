#include "engine/scene/Object.h"

#include <cstddef>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is the null id
    std::vector<std::uint32_t> free;
};

ObjectTable& table() {
    static ObjectTable t;
    return t;
}

}  // namespace

Object::Object() {
    auto& t = table();
    std::uint32_t index = 0;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    id_ = ObjectId{index, t.slots[index].generation};
}

Object::~Object() {
    auto& t = table();
    Slot& slot = t.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    t.free.push_back(id_.index);
}

Object* Object::find(ObjectId id) {
    const auto& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
