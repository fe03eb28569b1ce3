#pragma once

#include <cstdint>

namespace zentro::sdk {

// Which text component of its object a keyed text sets. The numbers are stored with the scene objects.
enum class TypeText : std::int32_t {
    Text_UI = 0,       // the plain interface text
    Text_Rich_ui = 1,  // the rich-text interface label; the desktop draws both with engine::Text
    Text_Rich = 2,     // the label placed in the 3D scene
};

}  // namespace zentro::sdk
