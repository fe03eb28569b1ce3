#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

// Text floating in the world at its object's position (a score pop-up over a pickup); not a screen
// object, so it has no UiRect and takes no presses.
class TextLabel3D final : public Component {
public:
    std::string text;
    glm::vec4 color{1.0F};
    float size = 1.0F;  // height of a line in world units
    // Drawn round every glyph, so the text reads over any background; none while clear.
    glm::vec4 outline{0.0F};
};

}  // namespace engine
