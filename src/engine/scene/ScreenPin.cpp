/*
 * Writes a world pose derived from the camera's, so a parent's movement is overridden at each
 * placement.
 */
#include "engine/scene/ScreenPin.h"

namespace engine {

void ScreenPin::place() {
    const GameObject* view = camera.get();
    if (view == nullptr) return;
    const glm::quat turn = view->transform().rotation();
    transform().setPosition(view->transform().position() + turn * offset);
    transform().setRotation(turn);
}

}  // namespace engine
