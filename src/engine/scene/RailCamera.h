#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace engine {

enum class RailShape { Straight, Smooth };

// A dolly camera: it rides a rail of world points at a path position from 0 (the first point) to
// 1 (the last), measured along the rail's length, and turns towards its look-at target each
// LateUpdate; without a target it keeps whatever rotation it has. Active while its object is
// active; the renderer prefers an active rail camera over the follow camera.
class RailCamera final : public Component {
public:
    struct Settings {
        // World points; an empty rail leaves the camera where it is.
        std::vector<glm::vec3> rail;
        // Smooth passes a Catmull-Rom curve through every point.
        RailShape shape = RailShape::Smooth;
        float fieldOfView = 60.0F;
    };

    Settings settings;

    // Clamped to [0, 1]; the camera moves at once, so a frame drawn before the next LateUpdate
    // already shows the new spot.
    void setPathPosition(float position);
    float pathPosition() const { return pathPosition_; }
    // May be null: the camera then keeps its rotation.
    void setLookAt(GameObject* target) { lookAt_ = Handle<GameObject>(target); }
    GameObject* lookAt() const { return lookAt_.get(); }
    // Moves onto the rail and turns to the target now.
    void snap();

    void LateUpdate() override { snap(); }

private:
    // The rail point last worked out, with what it was worked out from: a camera held still on
    // its rail (most of a battle) measures the rail once, not every tick.
    struct Placed {
        std::vector<glm::vec3> rail;
        RailShape shape = RailShape::Smooth;
        float position = -1.0F;
        glm::vec3 point{0.0F};
    };

    glm::vec3 placeOnRail();

    float pathPosition_ = 0.0F;
    Handle<GameObject> lookAt_;
    Placed placed_;
};

inline constexpr int kRailSamplesPerSegment = 16;

// The point `position` (clamped to [0, 1]) of the way along the rail's length. A smooth rail is
// measured on kRailSamplesPerSegment samples per segment, its ends extended straight to shape the
// end tangents. One point is the whole rail; a rail of no length sits on its first point.
// Precondition: `rail` is not empty.
glm::vec3 railPoint(std::span<const glm::vec3> rail, RailShape shape, float position);

}  // namespace engine
