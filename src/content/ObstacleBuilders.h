#pragma once

#include "content/ModuleData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
struct Material;
}  // namespace engine

// The obstacle kinds a module's data file may name, each built as an object tree under the module's
// root at its point and yaw. Every deadly part carries the `Obstacle` component next to a trigger
// volume on the "Obstacle" layer; the breakable walls do the same on the "Wall" layer.
class ObstacleBuilders {
public:
    // Every kind a file may name, in a fixed order.
    static const std::vector<std::string>& names();
    static bool knows(const std::string& type);
    // The settings a kind reads from its file entry besides "type", "at" and "yaw"; empty for an
    // unknown kind. Every setting is optional: the kind has a default for each.
    static const std::vector<std::string>& params(const std::string& type);
    // How many `Obstacle` components one obstacle of the kind makes; 0 for an unknown kind.
    static int parts(const std::string& type);

    // Builds one obstacle under `moduleRoot`; its bodies draw with `material`, the level's shared
    // obstacle material. Does nothing for an unknown kind (the loader never lets one through).
    static void build(engine::GameObject& moduleRoot, const ModuleData::Obstacle& data,
                      const std::shared_ptr<engine::Material>& material);
    // A breakable wall across half the track at `z`, leaving the right half open when `gapRight`,
    // else the left half: it blocks the runner unless super power smashes it.
    static void wall(engine::GameObject& moduleRoot, float z, bool gapRight);

    // Half the width of a wall panel and the depth of the volume that senses a super-powered runner
    // before the panel stops it.
    static constexpr float kWallHalfWidth = 3.0F;
    static constexpr float kWallSenseDepth = 3.0F;
};
