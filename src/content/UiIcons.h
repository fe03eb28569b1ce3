#pragma once

#include "content/UiFactory.h"
#include "engine/scene/GameObject.h"

#include <glm/glm.hpp>

// Small icons drawn from the interface's shapes (rounded rects and circles), so they stay sharp at
// any screen size: the key of the key counters, and the faces of the menu's shop, settings and gift
// buttons. Each is laid out on a 100 x 100 grid scaled to `place.size.x`; `hole` paints what shows
// through an opening (the key's ring, the cart's slots), the colour of what the icon sits on.
class UiIcons {
public:
    static engine::GameObject& key(engine::GameObject& parent, const UiFactory::Place& place, glm::vec4 color, glm::vec4 hole);
    static engine::GameObject& shop(engine::GameObject& parent, const UiFactory::Place& place, glm::vec4 hole);
    static engine::GameObject& settings(engine::GameObject& parent, const UiFactory::Place& place, glm::vec4 hole);
    static engine::GameObject& gift(engine::GameObject& parent, const UiFactory::Place& place);
};
