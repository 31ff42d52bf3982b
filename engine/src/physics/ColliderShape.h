#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "OverlapTests.h"
#include "engine/math/Math.h"
#include "engine/mesh/Mesh.h"

namespace engine {
class BoxCollider;
class Collider;
class MeshCollider;
}  // namespace engine

namespace engine::physics_detail {

// One collider's Bullet shape, what it was built from, and its world placement for queries.
struct ColliderShape {
    Collider* collider = nullptr;
    BoxCollider* box = nullptr;
    MeshCollider* mesh = nullptr;

    // What the shape was built from; any change rebuilds it.
    Vector3 builtCenter{0}, builtSize{0};
    MeshPtr builtMesh;  // held, so that a new mesh can never take its address
    std::uint64_t builtMeshVersion = 0;
    bool builtAsHull = false;
    bool builtMoving = false;  // a hull for a dynamic body, with its faces

    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> shape;
    // The shape's origin relative to the object's origin, in the object's rotated (unscaled) frame.
    Vector3 offset{0};

    // Scaled vertices for exact mesh queries, in the object's rotated (unscaled) frame.
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    Vector3 hullCentroid{0};

    OrientedBox worldBox;  // box colliders
    Vector3 framePosition{0};
    Quaternion frameRotation{1, 0, 0, 0};  // mesh colliders: the frame their vertices live in
};

}  // namespace engine::physics_detail
