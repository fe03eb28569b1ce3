#include "content/ProjectLayers.h"

#include "engine/scene/Layers.h"

namespace project {

void defineLayers() {
    engine::Layers::define(0, "Default");
    engine::Layers::define(kUiLayer, "UI");
    engine::Layers::define(kPlayerLayer, "Player");
    engine::Layers::define(kItemGroundLayer, "ItemGround");
    engine::Layers::define(kObstacleLayer, "Obstacle");
    engine::Layers::define(kWallLayer, "Wall");
}

}  // namespace project
