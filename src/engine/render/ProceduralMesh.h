#pragma once

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// The named meshes a MeshRenderer can ask for, as flat-shaded triangle lists: every triangle has
// its own three vertices carrying its face normal, which gives the faceted low-poly look without
// any shader trickery. Triangles wind so that (b - a) x (c - a) points out of the solid.
//
// Sizes, all centred on the origin unless said otherwise:
//   "box"       1 x 1 x 1
//   "sphere"    diameter 1
//   "cylinder"  radius 0.5, height 2 along y
//   "capsule"   radius 0.5, height 2 along y (caps included)
//   "cone"      base radius 0.5, height 1 along y, apex up
//   "plane"     1 x 1 in the xz plane at y = 0, facing +y (one-sided)
//   "torus"     ring radius 0.5, tube radius 0.15, lying in the xz plane
class ProceduralMesh {
public:
    // Fills `out` (cleared first); false, leaving it empty, for an unknown name.
    static bool build(std::string_view name, std::vector<MeshVertex>& out);
};

}  // namespace engine
