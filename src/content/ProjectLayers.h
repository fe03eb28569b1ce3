#pragma once

// The project's named layers and tags; contacts and queries tell objects apart by them.
namespace project {

inline constexpr int kPlayerLayer = 8;
inline constexpr int kItemGroundLayer = 9;
inline constexpr int kObstacleLayer = 10;
inline constexpr int kWallLayer = 11;
inline constexpr int kUiLayer = 5;

// Defines the layer names; idempotent, called before any scene is built.
void defineLayers();

}  // namespace project
