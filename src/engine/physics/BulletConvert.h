#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Conversions between the engine's GLM values and Bullet's; internal to the physics folder.
namespace engine::bullet {

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

}  // namespace engine::bullet
