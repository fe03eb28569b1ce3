#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

// Gives each level one obstacle colour: the obstacles' bodies share one material, so recolouring
// it recolours every obstacle at once.
class ThemesController final : public engine::Component {
public:
    // Saturated or dark, and apart from the warm food and the pale track: no red or orange, which
    // would read as something to eat.
    std::vector<glm::vec4> colorObstacles = {
        {0.85F, 0.10F, 0.75F, 1.0F},  // magenta
        {0.62F, 0.22F, 0.95F, 1.0F},  // violet
        {0.10F, 0.62F, 0.98F, 1.0F},  // azure
        {0.05F, 0.78F, 0.62F, 1.0F},  // teal
        {0.45F, 0.85F, 0.10F, 1.0F},  // lime
        {0.28F, 0.26F, 0.36F, 1.0F},  // graphite
    };
    // The content hands this very material to every obstacle body's renderer. It starts in the
    // palette's first colour: the level built on the game's first frame comes before any reset.
    std::shared_ptr<engine::Material> baseMaterialObstacle = materialOf(colorObstacles.front());

    // Called before every level is built: one colour of the palette, drawn uniformly.
    void Reset();

private:
    static std::shared_ptr<engine::Material> materialOf(glm::vec4 color);
};
