/*
 * Turns alignment choices into pixel offsets from the top left, y growing downwards: one for a
 * line inside its block, one for a block inside a rect.
 */
#include "engine/render/TextPlacement.h"

#include <cmath>

namespace engine {

float alignLine(float blockWidth, float lineWidth, Text::Horizontal h) {
    switch (h) {
        case Text::Horizontal::Left: return 0.0F;
        // Rounded down so an odd difference still gives a whole pixel: a 50 wide line in a 101
        // wide block starts at 25, not 25.5.
        case Text::Horizontal::Center: return std::floor((blockWidth - lineWidth) * 0.5F);
        case Text::Horizontal::Right: return blockWidth - lineWidth;
    }
    return 0.0F;
}

glm::vec2 placeTextBlock(const ScreenRect& rect, glm::vec2 blockSize, Text::Horizontal h, Text::Vertical v) {
    glm::vec2 p = rect.min;
    // Negative when the block is larger: 120 in 100 gives -20, so Center starts it 10 pixels
    // before the rect.
    const glm::vec2 room = rect.size() - blockSize;
    switch (h) {
        case Text::Horizontal::Left: break;
        case Text::Horizontal::Center: p.x += room.x * 0.5F; break;
        case Text::Horizontal::Right: p.x += room.x; break;
    }
    switch (v) {
        case Text::Vertical::Top: break;
        case Text::Vertical::Middle: p.y += room.y * 0.5F; break;
        case Text::Vertical::Bottom: p.y += room.y; break;
    }
    // Whole pixels keep glyph textures sampled one texel per pixel, so text stays crisp.
    return glm::round(p);
}

}  // namespace engine
