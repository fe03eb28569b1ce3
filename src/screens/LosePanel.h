#pragma once

#include "engine/scene/Component.h"

// The screen after dying on the track.
class LosePanel final : public engine::Component {
public:
    // Pays `reward` coins; a control of the screen may bind it with a fixed amount.
    void SetReward(int reward);
};
