#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle in window pixels: min is the top-left corner, max the bottom-right.
struct ScreenRect {
    glm::vec2 min{0.0F};
    glm::vec2 max{0.0F};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5F; }
    // Half-open, so two rects sharing an edge never both claim a pixel and an empty rect claims none.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

}  // namespace engine
