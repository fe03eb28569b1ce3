#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

enum class PathType { Straight, Smooth };

// A path flattened into a polyline with its running length, so a point at a given fraction of the
// length is found by a binary search. A smooth path is a Catmull-Rom curve through every point,
// sampled kSamplesPerSegment times per segment; a straight one is its points as given (sampling a
// line would add nothing). Every given point is itself a vertex of the polyline.
class TweenPath {
public:
    static constexpr int kSamplesPerSegment = 10;

    // `start` is the first vertex, then each of `points` in order.
    void build(glm::vec3 start, const std::vector<glm::vec3>& points, PathType type);
    void clear();

    // The point `progress` of the way along the length: the first vertex at 0 and below, exactly
    // the last one at 1 and above. A path of no length sits on its last vertex.
    glm::vec3 pointAt(float progress) const;
    float length() const { return distances_.empty() ? 0.0F : distances_.back(); }
    const std::vector<glm::vec3>& vertices() const { return vertices_; }

private:
    std::vector<glm::vec3> vertices_;
    std::vector<float> distances_;     // from the first vertex to each vertex along the polyline
    std::vector<glm::vec3> controls_;  // the start and the points in one run, kept for its storage
};

}  // namespace engine
