/*
 * Fills two engine tables from the project's layer numbers: the names of the layers, and which of
 * them may touch each other in the physics step.
 */
#include "content/ProjectLayers.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layers.h"

namespace project {

void defineLayers() {
    engine::Layers::define(0, "Default");
    engine::Layers::define(kUiLayer, "UI");
    engine::Layers::define(kPlayerLayer, "Player");
    engine::Layers::define(kItemGroundLayer, "ItemGround");
    engine::Layers::define(kObstacleLayer, "Obstacle");
    engine::Layers::define(kWallLayer, "Wall");
    engine::Layers::define(kPickupLayer, "Pickup");
}

void definePhysicsPairs(engine::PhysicsWorld& world) {
    const int trackObjects[] = {kItemGroundLayer, kObstacleLayer, kWallLayer, kPickupLayer};
    for (int layer : trackObjects) {
        for (int other = 0; other < engine::Layers::kCount; ++other) {
            // For the pickup row only the player's column comes out true; pairs between layers
            // outside the list keep their setting.
            world.setLayerCollision(layer, other, other == kPlayerLayer);
        }
    }
}

}  // namespace project
