#pragma once

#include "engine/scene/Component.h"

// Chooses the level's obstacle colour. The palette arrives with the obstacles; until then a reset
// keeps the current look.
class ThemesController final : public engine::Component {
public:
    void Reset() {}
};
