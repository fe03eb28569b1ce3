#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers of the project. Names are project settings, defined once by the content at
// start; contacts and queries tell objects apart by them.
class Layers {
public:
    static constexpr int kCount = 32;

    static void define(int index, std::string name);
    // -1 for a name no layer has.
    static int nameToLayer(std::string_view name);
    static const std::string& layerToName(int index);
    // Mask of the named layers; unknown names add nothing.
    static std::uint32_t mask(std::initializer_list<std::string_view> names);

private:
    static std::array<std::string, kCount>& names();
};

}  // namespace engine
