#pragma once

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace engine {

// Surface settings a renderer draws with: a shader by name, a base colour, a picture by name and
// named float properties that shaders (and effects such as the rainbow body) read.
struct Material {
    std::string shader = "lit";
    glm::vec4 color{1.0F};
    std::string texture;
    std::unordered_map<std::string, float> floats;

    float getFloat(const std::string& property, float fallback = 0.0F) const {
        auto it = floats.find(property);
        return it != floats.end() ? it->second : fallback;
    }
    void setFloat(const std::string& property, float value) { floats[property] = value; }
};

}  // namespace engine
