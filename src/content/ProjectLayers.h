#pragma once

// The project's named layers and tags; contacts and queries tell objects apart by them.
namespace engine {
class PhysicsWorld;
}

namespace project {

inline constexpr int kPlayerLayer = 8;
inline constexpr int kItemGroundLayer = 9;
inline constexpr int kObstacleLayer = 10;
inline constexpr int kWallLayer = 11;
inline constexpr int kPickupLayer = 12;
inline constexpr int kUiLayer = 5;

// Defines the layer names; idempotent, called before any scene is built.
void defineLayers();
// Track objects (food, pickups, obstacles, walls) meet only the player: never the floor, the
// rails or each other, so the physics step never looks at those pairs.
void definePhysicsPairs(engine::PhysicsWorld& world);

}  // namespace project
