#pragma once

#include "engine/scene/Component.h"

namespace zentro::sdk {

// The service object that lives for the whole run. It keeps the level timer going; counting
// launches and the start-up records come with the service layer.
class SDKManager final : public engine::Component {
public:
    void Update() override;
};

}  // namespace zentro::sdk
