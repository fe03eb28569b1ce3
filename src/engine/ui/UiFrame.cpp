/*
 * Composes layout down the object tree: a root frame covers the canvas, each child frame is
 * derived from its parent's alone, and the corner queries turn a frame into reference units.
 */
#include "engine/ui/UiFrame.h"

namespace engine {

UiFrame UiFrame::root(glm::vec2 size) { return UiFrame{glm::vec2(0.0F), glm::vec2(1.0F), glm::max(size, 0.0F), glm::vec2(0.0F)}; }

UiFrame UiFrame::child(const UiPlacement& placement) const {
    glm::vec2 childSize = placement.size;
    const bool stretchX = placement.stretch == UiStretch::Horizontal || placement.stretch == UiStretch::Both;
    const bool stretchY = placement.stretch == UiStretch::Vertical || placement.stretch == UiStretch::Both;
    if (stretchX) childSize.x += size.x;
    if (stretchY) childSize.y += size.y;
    // Local zero is the pivot, not the centre: with width 200 and pivot 0.5 the centre is at -100,
    // so anchor 0.5 gives 0, the right edge.
    const glm::vec2 centre = -pivot * size;
    const glm::vec2 anchorPoint = centre + placement.anchor * size;
    UiFrame out;
    // Uses the parent's scale only, so an object's own scale never shifts its pivot.
    out.origin = origin + scale * (anchorPoint + placement.offset);
    out.scale = scale * placement.scale;
    // A stretched size of -40 in a parent 30 wide gives -10, held at 0.
    out.size = glm::max(childSize, 0.0F);
    out.pivot = placement.pivot;
    return out;
}

glm::vec2 UiFrame::min() const {
    const glm::vec2 a = origin + scale * ((-0.5F - pivot) * size);
    const glm::vec2 b = origin + scale * ((0.5F - pivot) * size);
    // A negative scale swaps the corners: size 100 at scale -1 gives a = 50, b = -50.
    return glm::min(a, b);
}

glm::vec2 UiFrame::max() const {
    const glm::vec2 a = origin + scale * ((-0.5F - pivot) * size);
    const glm::vec2 b = origin + scale * ((0.5F - pivot) * size);
    return glm::max(a, b);
}

}  // namespace engine
