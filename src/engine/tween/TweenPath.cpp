#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace engine {

glm::vec3 catmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    return 0.5F * ((2.0F * p1) + (p2 - p0) * s + (2.0F * p0 - 5.0F * p1 + 4.0F * p2 - p3) * s2 +
                   (3.0F * p1 - p0 - 3.0F * p2 + p3) * s3);
}

void TweenPath::clear() {
    vertices_.clear();
    distances_.clear();
}

void TweenPath::build(glm::vec3 start, const std::vector<glm::vec3>& points, PathType type) {
    clear();
    vertices_.push_back(start);
    if (type == PathType::Straight || points.empty()) {
        vertices_.insert(vertices_.end(), points.begin(), points.end());
    } else {
        const std::size_t n = points.size() + 1;  // control points, start included
        const auto at = [&](std::size_t i) { return i == 0 ? start : points[i - 1]; };
        vertices_.reserve(1 + points.size() * kSamplesPerSegment);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const glm::vec3 p1 = at(i);
            const glm::vec3 p2 = at(i + 1);
            // Beyond the ends the neighbour is mirrored, so the curve leaves and arrives heading
            // along its first and last segment.
            const glm::vec3 p0 = i == 0 ? 2.0F * p1 - p2 : at(i - 1);
            const glm::vec3 p3 = i + 2 < n ? at(i + 2) : 2.0F * p2 - p1;
            for (int k = 1; k < kSamplesPerSegment; ++k) {
                const float s = static_cast<float>(k) / static_cast<float>(kSamplesPerSegment);
                vertices_.push_back(catmullRom(p0, p1, p2, p3, s));
            }
            vertices_.push_back(p2);
        }
    }
    distances_.reserve(vertices_.size());
    distances_.push_back(0.0F);
    for (std::size_t i = 1; i < vertices_.size(); ++i) {
        distances_.push_back(distances_.back() + glm::distance(vertices_[i - 1], vertices_[i]));
    }
}

glm::vec3 TweenPath::pointAt(float progress) const {
    if (vertices_.empty()) return glm::vec3(0.0F);
    const float total = length();
    if (progress >= 1.0F || !(total > 0.0F)) return vertices_.back();
    if (!(progress > 0.0F)) return vertices_.front();
    const float d = progress * total;
    // First vertex strictly beyond d; zero-length segments are stepped over by the strict order.
    const auto it = std::upper_bound(distances_.begin(), distances_.end(), d);
    if (it == distances_.end()) return vertices_.back();
    const auto k = static_cast<std::size_t>(it - distances_.begin());
    const float span = distances_[k] - distances_[k - 1];
    const float f = span > 0.0F ? (d - distances_[k - 1]) / span : 1.0F;
    return glm::mix(vertices_[k - 1], vertices_[k], f);
}

}  // namespace engine
