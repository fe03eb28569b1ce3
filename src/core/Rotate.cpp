#include "core/Rotate.h"

#include "engine/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// A viewer set more than this much game time ago is stale (its scene stopped playing, or the
// player went away): then everything spins.
constexpr double kViewerFreshSeconds = 0.1;
// Faster than the runner ever goes (42 units a second with super power): a spinner far away is
// looked at again only when the viewer could have come within reach.
constexpr float kViewerTopSpeed = 120.0F;

struct Viewer {
    std::uint64_t epoch = 0;  // of the run that set it
    double time = -1.0;
    glm::vec3 position{0.0F};
};

Viewer& viewer() {
    static Viewer v;
    return v;
}

// How far the viewer is from `at`; negative when nothing tells where the viewer is.
float viewerDistance(const engine::Scene& scene, glm::vec3 at) {
    const Viewer& v = viewer();
    const engine::Runtime* rt = engine::Runtime::currentOrNull();
    if (rt == nullptr || v.epoch != rt->epoch() || scene.time() - v.time > kViewerFreshSeconds || scene.time() < v.time) {
        return -1.0F;
    }
    return glm::length(at - v.position);
}

// Every spinner of one speed has the same turn at one moment: one sine a tick for each speed in use
// (food and pickups have two), not one per spinner.
glm::quat turnAt(float speed, double time) {
    struct Turn {
        float speed = 0.0F;
        double time = -1.0;
        glm::quat q{1.0F, 0.0F, 0.0F, 0.0F};
    };
    static std::array<Turn, 4> turns;
    static std::size_t next = 0;
    for (const Turn& t : turns) {
        if (t.speed == speed && t.time == time) return t.q;
    }
    Turn& t = turns[next];
    next = (next + 1) % turns.size();
    const double degrees = std::fmod(static_cast<double>(speed) * time, 360.0);
    t = {speed, time, engine::quatFromEuler({0.0F, static_cast<float>(degrees), 0.0F})};
    return t.q;
}

}  // namespace

void Rotate::setViewer(engine::Runtime& runtime, glm::vec3 position) {
    viewer() = {runtime.epoch(), runtime.scene().time(), position};
}

void Rotate::Start() {
    rest_ = transform().localRotation();
    scene_ = &scene();
}

void Rotate::Update() {
    const double now = scene_->time();
    engine::Transform& t = transform();
    if (now >= lookAgainAt_) {
        // The holder above is still, so its pose is fresh; this one's was made stale by the last turn.
        const engine::Transform* holder = t.parent();
        const float distance = viewerDistance(*scene_, holder != nullptr ? holder->position() : t.position());
        if (distance > kViewReach) {
            // Out of the tick until it could be seen: a long track's far spinners cost nothing.
            pauseUpdateUntil(now + static_cast<double>((distance - kViewReach) / kViewerTopSpeed));
            return;
        }
        // In sight, it stays so at least until the viewer could have got out of reach.
        if (distance >= 0.0F) lookAgainAt_ = now + static_cast<double>((kViewReach - distance) / kViewerTopSpeed);
    }
    t.setLocalRotation(rest_ * turnAt(speed, now));
}
