#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {
class MeshRenderer;
}

// Small builders for the world's low-poly pieces, so templates read as shapes rather than wiring.
class MeshParts {
public:
    // A material of its own in one colour.
    static std::shared_ptr<engine::Material> colour(glm::vec4 c);
    // Draws a named mesh on an object in one colour.
    static engine::MeshRenderer& look(engine::GameObject& obj, const std::string& mesh, glm::vec4 color);
    // A child with a mesh at a local position and scale.
    static engine::GameObject& part(engine::GameObject& parent, const std::string& name, const std::string& mesh, glm::vec3 at,
                                    glm::vec3 size, std::shared_ptr<engine::Material> material);
    // Eyes with a glint and a mouth on the front (+z) of a unit head, so a figure's face reads at a
    // glance; a fierce one frowns under slanted brows, with a wide scowl.
    static void face(engine::GameObject& head, bool fierce);
    // A solid static box whose top-centre sits at `top`, so floors line up at y = 0 whatever
    // their thickness.
    static engine::GameObject& slab(engine::GameObject& parent, const std::string& name, glm::vec3 top, glm::vec3 size,
                                    glm::vec4 color);
};
