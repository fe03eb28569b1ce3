#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

// One track module as its data file describes it: everything is in the module's own space, x
// across the 12-unit track (-6 .. 6) and z from 0 along its length.
struct ModuleData {
    enum class Kind { Start, Regular, Bonus };

    struct Obstacle {
        std::string type;  // a name the obstacle builders know
        glm::vec3 at{0.0F};
        float yaw = 0.0F;  // degrees
        // Type-specific numbers (ranges, times, sides), read by that type's builder.
        std::vector<std::pair<std::string, float>> params;
    };

    std::string file;  // for messages
    Kind kind = Kind::Regular;
    int level = 0;  // start modules: the level they are
    int length = 0;
    std::optional<glm::vec3> anchor;
    std::vector<glm::vec2> food;   // (x, z) on the floor
    std::vector<glm::vec2> coins;  // (x, z)
    std::vector<float> walls;      // z of a full-width breakable wall
    std::vector<Obstacle> obstacles;
};
