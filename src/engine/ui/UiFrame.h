#pragma once

#include "engine/ui/UiPlacement.h"

#include <glm/glm.hpp>

namespace engine {

// A laid-out screen object in reference units: the canvas centre is (0,0), x right, y up. A frame
// is the object's own coordinate space (origin at its pivot, scaled by every scale above it) plus
// its rect in that space; children are placed in it. Pure values, so layout is tested as tables.
struct UiFrame {
    glm::vec2 origin{0.0F};  // where the pivot sits, in reference units
    glm::vec2 scale{1.0F};   // reference units per local unit; may be negative (mirrored)
    glm::vec2 size{0.0F};    // local units, never negative
    glm::vec2 pivot{0.0F};

    // The canvas itself: a rect of `size` centred on the origin.
    static UiFrame root(glm::vec2 size);
    UiFrame child(const UiPlacement& placement) const;

    // Corners of the rect in reference units, min bottom-left, whatever the sign of the scale.
    glm::vec2 min() const;
    glm::vec2 max() const;
};

}  // namespace engine
