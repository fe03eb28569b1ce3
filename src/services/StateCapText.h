#pragma once

#include <cstdint>

namespace zentro::sdk {

// How a keyed text is capitalised. The numbers are stored with the scene objects.
enum class StateCapText : std::int32_t {
    None = 0,
    FirstCap = 1,      // first character upper-cased, the rest unchanged
    FirstCapOnly = 2,  // all lower-cased, then the first character upper-cased
    AllCap = 3,
    AllLow = 4,
};

}  // namespace zentro::sdk
