#pragma once

#include "engine/scene/Component.h"

// On the object holding the boss's head pieces, one child each: shows the piece the stored index
// names, starting over at the first once the index has run past the last.
class BossHeadEquip final : public engine::Component {
public:
    void OnEnable() override;
};
