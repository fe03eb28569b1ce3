#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

// Puts the track camera back behind the player before every level; the battle moves and swaps
// cameras, so nothing about the view may be assumed to have survived the last level. While the
// menu is up the camera comes close and low, so the character stands between the counters and
// the buttons; the moment the menu goes the camera is back at the run's view.
class CameraController final : public engine::Component {
public:
    struct Framing {
        glm::vec3 offset;
        glm::vec3 lookOffset;
    };
    static constexpr Framing kRunFraming{{0.0F, 10.0F, -12.0F}, {0.0F, 1.0F, 6.0F}};
    static constexpr Framing kMenuFraming{{0.0F, 2.8F, -6.4F}, {0.0F, 1.05F, 0.0F}};

    engine::Handle<engine::FollowCamera> followCamera;

    void ResetCamera();

    // The follow camera of the running game's controller; null in a scene without one.
    static engine::FollowCamera* Follow();
    // Only a change of the menu's visibility moves the camera: the battle sets its own views.
    void Update() override;

private:
    static bool MenuShown();
    void Frame(const Framing& framing);

    bool menuFramed_ = false;
};
