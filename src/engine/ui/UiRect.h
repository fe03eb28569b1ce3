#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiPlacement.h"

#include <glm/glm.hpp>

namespace engine {

class Canvas;

// Makes its object a screen object: a rectangle laid out in the rect of its parent object's UiRect,
// or in the whole canvas when the parent has none (a root screen object). The object's Transform
// supplies the rest: local position x/y is the offset from the anchor point and local scale x/y
// scales the rect and everything under it, in reference pixels, so tweens on the transform move
// and scale what is on screen. Rotation and z are not part of layout; rects stay axis-aligned.
//
// While live it is registered with the canvas that was current when it became enabled, so the
// canvas never walks the scene to find screen objects.
class UiRect final : public Component {
public:
    glm::vec2 size{100.0F};
    glm::vec2 anchor{0.0F};
    glm::vec2 pivot{0.0F};
    UiStretch stretch = UiStretch::None;
    // Takes presses like a button without being one, so what is drawn under it gets none: the
    // backdrop of a popup sets it. Buttons always take presses.
    bool blocksPointer = false;

    ~UiRect() override;

    UiPlacement placement() const;
    // The UiRect of the parent object; null for a root screen object.
    UiRect* parentRect() const;
    // Null while not live or when no canvas existed as it was enabled.
    Canvas* canvas() const { return canvas_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Canvas;
    Canvas* canvas_ = nullptr;
};

}  // namespace engine
