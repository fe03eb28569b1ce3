#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Material.h"

#include <memory>
#include <string>

namespace engine {

// Draws a named mesh with a material. The material is this renderer's own copy unless the content
// shares one on purpose (one obstacle colour for a whole level).
class MeshRenderer final : public Component {
public:
    std::string mesh;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    bool castShadows = true;
};

}  // namespace engine
