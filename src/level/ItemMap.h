#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

// The root of a track module: how far it runs along +z from its own origin, and where a key or gift
// may be placed in it (null: this module never carries one).
class ItemMap final : public engine::Component {
public:
    int length = 0;
    engine::Handle<engine::GameObject> anchorItem;
};
