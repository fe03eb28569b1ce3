#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

// A screen rect filled with a colour, or with a picture tinted by that colour when one is named.
// Drawn in the UiRect on the same object; to stop presses reaching what is under it, set
// UiRect::blocksPointer.
class Panel final : public Component {
public:
    glm::vec4 color{1.0F};
    std::string picture;  // empty: plain colour
};

}  // namespace engine
