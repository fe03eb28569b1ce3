#pragma once

#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

namespace engine {

// Where a block of rendered text of `blockSize` pixels goes inside `rect` for the given
// alignment: returns the block's top-left pixel. A block larger than the rect overflows evenly
// for Center/Middle and away from the anchored edge otherwise, as a label that is too long should.
glm::vec2 placeTextBlock(const ScreenRect& rect, glm::vec2 blockSize, Text::Horizontal h, Text::Vertical v);

// Left offset of one line of `lineWidth` inside a block of `blockWidth`, for the same alignment.
float alignLine(float blockWidth, float lineWidth, Text::Horizontal h);

}  // namespace engine
