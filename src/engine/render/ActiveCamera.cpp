/*
 * Picks the view by searching the scene tree for a live RailCamera and, failing that, searching it
 * again for a FollowCamera. The winner's position, rotation and field of view are copied into the
 * CameraView, so the result holds no pointer into the scene.
 */
#include "engine/render/ActiveCamera.h"

#include "engine/scene/FollowCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RailCamera.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Walks the tree rather than asking the scene for a list: this runs every frame and must not allocate.
template <class T>
const T* firstLive(const GameObject& object) {
    // An inactive object is skipped with its whole subtree.
    if (!object.activeInHierarchy()) return nullptr;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        const auto* found = dynamic_cast<const T*>(&object.componentAt(i));
        if (found != nullptr && found->isActiveAndEnabled()) return found;
    }
    // The object's own components were tried first, so a parent's camera wins over a child's.
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        if (const T* found = firstLive<T>(object.child(i))) return found;
    }
    return nullptr;
}

template <class T>
const T* firstLive(const Scene& scene) {
    for (std::size_t i = 0; i < scene.rootCount(); ++i) {
        if (const T* found = firstLive<T>(scene.root(i))) return found;
    }
    return nullptr;
}

}  // namespace

CameraView activeCameraView(const Scene& scene) {
    if (const RailCamera* rail = firstLive<RailCamera>(scene)) {
        return {rail->transform().position(), rail->transform().rotation(), rail->settings.fieldOfView};
    }
    if (const FollowCamera* follow = firstLive<FollowCamera>(scene)) {
        return {follow->transform().position(), follow->transform().rotation(), follow->settings.fieldOfView};
    }
    const glm::vec3 position{0.0F, 10.0F, -12.0F};
    const glm::vec3 lookAt{0.0F, 1.0F, 6.0F};
    // The direction is (0, -9, 18) before normalising, about 27 degrees downward. The LH form
    // turns +z toward the target, as the world's axes need; the RH form would face the other way.
    return {position, glm::quatLookAtLH(glm::normalize(lookAt - position), glm::vec3(0.0F, 1.0F, 0.0F)),
            FollowCamera::Settings{}.fieldOfView};
}

}  // namespace engine
