/*
 * Turns a route into a polyline that can be asked for the point at a fraction of its length.
 * build() fills the vertices first, then the table of running distances, and pointAt() searches
 * that table and blends the two vertices around the spot. The two vectors must match index for
 * index, which is why build() starts by emptying both.
 */
#include "engine/tween/TweenPath.h"

#include "engine/tween/CatmullRom.h"

#include <algorithm>

namespace engine {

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
        controls_.assign(1, start);
        controls_.insert(controls_.end(), points.begin(), points.end());
        vertices_.reserve(1 + points.size() * kSamplesPerSegment);
        for (std::size_t i = 0; i + 1 < controls_.size(); ++i) {
            // Stops one short because the segment's end is pushed as the control point itself,
            // exact and free of curve rounding: with 10 samples, s runs from 0.1 to 0.9.
            for (int k = 1; k < kSamplesPerSegment; ++k) {
                const float s = static_cast<float>(k) / static_cast<float>(kSamplesPerSegment);
                vertices_.push_back(catmullRomThrough(controls_, i, s));
            }
            vertices_.push_back(controls_[i + 1]);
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
    // At least 1, since the first distance is 0 and d is not negative, so k - 1 is valid. With
    // distances 0, 3, 7 and progress 0.5, d is 3.5, k is 2 and f is 0.5 / 4 = 0.125.
    const auto k = static_cast<std::size_t>(it - distances_.begin());
    const float span = distances_[k] - distances_[k - 1];
    const float f = span > 0.0F ? (d - distances_[k - 1]) / span : 1.0F;
    return glm::mix(vertices_[k - 1], vertices_[k], f);
}

}  // namespace engine
