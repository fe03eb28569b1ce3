#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/Handle.h"

// Puts the track camera back behind the player before every level; the battle moves and swaps
// cameras, so nothing about the view may be assumed to have survived the last level.
class CameraController final : public engine::Component {
public:
    engine::Handle<engine::FollowCamera> followCamera;

    void ResetCamera();

    // The follow camera of the running game's controller; null in a scene without one.
    static engine::FollowCamera* Follow();
};
