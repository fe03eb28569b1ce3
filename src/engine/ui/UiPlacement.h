#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

// Axes along which a screen object takes its parent's size; on a stretched axis `size` is added
// to the parent's size (0 fills it, -40 leaves a 20 px margin on each side).
enum class UiStretch : std::uint8_t { None, Horizontal, Vertical, Both };

// Everything that places one screen object inside its parent, in the parent's reference pixels.
// Anchor and pivot share one convention: (0,0) is the centre, (-0.5,-0.5) bottom-left and
// (0.5,0.5) top-right; the anchor picks the point of the parent's rect the object hangs from, the
// pivot the point of the object's own rect that sits there (and that it scales about).
struct UiPlacement {
    glm::vec2 size{100.0F};
    glm::vec2 anchor{0.0F};
    glm::vec2 pivot{0.0F};
    glm::vec2 offset{0.0F};
    glm::vec2 scale{1.0F};
    UiStretch stretch = UiStretch::None;
};

}  // namespace engine
