/*
 * Keeps one process-wide table of layer names and turns names into indices and bit masks.
 */
#include "engine/scene/Layers.h"

namespace engine {

std::array<std::string, Layers::kCount>& Layers::names() {
    static std::array<std::string, kCount> table{"Default"};
    return table;
}

void Layers::define(int index, std::string name) {
    if (index < 0 || index >= kCount) return;
    names()[static_cast<std::size_t>(index)] = std::move(name);
}

int Layers::nameToLayer(std::string_view name) {
    // Layers not yet defined have empty names, so an empty query would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    const auto& table = names();
    for (int i = 0; i < kCount; ++i) {
        if (table[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& Layers::layerToName(int index) {
    static const std::string none;
    if (index < 0 || index >= kCount) return none;
    return names()[static_cast<std::size_t>(index)];
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t m = 0;
    for (std::string_view n : layerNames) {
        const int i = nameToLayer(n);
        // Names on layers 3 and 5 give 8 | 32 = 40; the unsigned 1U keeps the shift valid for
        // layer 31.
        if (i >= 0) m |= 1U << static_cast<unsigned>(i);
    }
    return m;
}

}  // namespace engine
