#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace engine {

// A string drawn inside the UiRect on the same object.
class Text final : public Component {
public:
    enum class Horizontal : std::uint8_t { Left, Center, Right };
    enum class Vertical : std::uint8_t { Top, Middle, Bottom };

    std::string text;
    float fontSize = 48.0F;  // reference pixels
    glm::vec4 color{1.0F};
    Horizontal horizontal = Horizontal::Center;
    Vertical vertical = Vertical::Middle;
};

}  // namespace engine
