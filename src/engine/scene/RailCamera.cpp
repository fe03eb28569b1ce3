#include "engine/scene/RailCamera.h"

#include "engine/tween/CatmullRom.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Sample `k` of the flattened rail, k in [0, samples]; straight rails are their own points.
glm::vec3 sample(std::span<const glm::vec3> rail, RailShape shape, int k) {
    if (shape == RailShape::Straight) return rail[static_cast<std::size_t>(k)];
    const int segment = std::min(k / kRailSamplesPerSegment, static_cast<int>(rail.size()) - 2);
    const float s = static_cast<float>(k - segment * kRailSamplesPerSegment) / kRailSamplesPerSegment;
    return catmullRomThrough(rail, static_cast<std::size_t>(segment), s);
}

}  // namespace

glm::vec3 railPoint(std::span<const glm::vec3> rail, RailShape shape, float position) {
    if (rail.size() == 1) return rail.front();
    const int segments = static_cast<int>(rail.size()) - 1;
    const int samples = shape == RailShape::Straight ? segments : segments * kRailSamplesPerSegment;
    // Two walks over the samples instead of a cached table: rails are a handful of points, and
    // nothing can go stale when the settings change.
    float total = 0.0F;
    for (int k = 0; k < samples; ++k) total += glm::distance(sample(rail, shape, k), sample(rail, shape, k + 1));
    if (total <= 0.0F) return rail.front();
    const float wanted = std::clamp(position, 0.0F, 1.0F) * total;
    float walked = 0.0F;
    for (int k = 0; k < samples; ++k) {
        const glm::vec3 a = sample(rail, shape, k);
        const glm::vec3 b = sample(rail, shape, k + 1);
        const float step = glm::distance(a, b);
        if (walked + step >= wanted && step > 0.0F) return glm::mix(a, b, (wanted - walked) / step);
        walked += step;
    }
    return rail.back();
}

void RailCamera::setPathPosition(float position) {
    // A NaN from a bad computation would poison the camera's position for good; it reads as 0.
    pathPosition_ = std::isnan(position) ? 0.0F : std::clamp(position, 0.0F, 1.0F);
    snap();
}

glm::vec3 RailCamera::placeOnRail() {
    if (placed_.position != pathPosition_ || placed_.shape != settings.shape || placed_.rail != settings.rail) {
        placed_.rail = settings.rail;
        placed_.shape = settings.shape;
        placed_.position = pathPosition_;
        placed_.point = railPoint(settings.rail, settings.shape, pathPosition_);
    }
    return placed_.point;
}

void RailCamera::snap() {
    if (!settings.rail.empty()) transform().setPosition(placeOnRail());
    if (const GameObject* target = lookAt_.get()) transform().lookAt(target->transform().position());
}

}  // namespace engine
