#include "track/ThemesController.h"

#include "engine/Runtime.h"

void ThemesController::Reset() {
    // An empty palette would make the draw index past the end; the level keeps its colour.
    if (colorObstacles.empty() || !baseMaterialObstacle) return;
    const int count = static_cast<int>(colorObstacles.size());
    baseMaterialObstacle->color = colorObstacles[engine::Runtime::current().random().range(0, count)];
}

std::shared_ptr<engine::Material> ThemesController::materialOf(glm::vec4 color) {
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    return material;
}
