#pragma once

#include "engine/scene/Component.h"

// A hammer that slams down by 45° about world z, bounces to rest, and is hauled back up.
class Obstacle8_SlamHammer final : public engine::Component {
public:
    void Start() override;

private:
    void SlamDown();
    void RaiseUp();
};
