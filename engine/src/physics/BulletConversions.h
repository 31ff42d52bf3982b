/*
 * Converts vectors and quaternions between the engine's types and Bullet's, component by component
 * and by value.
 */
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "engine/math/Math.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    // The engine's constructor takes w first, Bullet's takes it last.
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine::physics_detail
