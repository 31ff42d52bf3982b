/*
 * Turns an object's box and mesh colliders into the Bullet shapes they collide with, at the
 * object's scale. BuildShapes rebuilds every collider of an entry, then picks what stands for the
 * whole object: an empty shape, the single collider's own shape, or a compound. Each build also
 * records the settings it was made from, which ShapeOutOfDate compares later to decide on a
 * rebuild. Input that cannot be used is logged and becomes an empty shape, so there is always a
 * shape to return.
 */
#include "ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "BulletConversions.h"
#include "HullShape.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine::physics_detail {

namespace {

// Bullet's hull and box code has no answer for a point that is not a number or lies absurdly far off.
constexpr float kFarthestShapePoint = 1e5f;

bool UsablePoint(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
           std::abs(v.x) <= kFarthestShapePoint && std::abs(v.y) <= kFarthestShapePoint &&
           std::abs(v.z) <= kFarthestShapePoint;
}

// The centre and size are recorded before they are checked. A refused box therefore counts as up
// to date, and its error is not logged again until one of them changes.
void BuildBox(const WorldEntry& e, ColliderShape& s, const Vector3& scale) {
    s.builtCenter = s.box->center;
    s.builtSize = s.box->size;
    // Takes the absolute value because a mirroring scale would give negative extents: size 2 at
    // scale -3 gives a half extent of 3. The centre keeps its sign, so the box still moves to the
    // mirrored side.
    const Vector3 half = glm::abs(s.box->size * scale) * 0.5f;
    if (!UsablePoint(half) || !UsablePoint(s.box->center * scale)) {
        Log::Error(
            "The box collider on '{}' has center ({}, {}, {}) and size ({}, {}, {}) at scale ({}, {}, "
            "{}): "
            "it must be finite and within {} units; it collides as nothing",
            e.object->name(), s.box->center.x, s.box->center.y, s.box->center.z, s.box->size.x, s.box->size.y,
            s.box->size.z, scale.x, scale.y, scale.z, kFarthestShapePoint);
        s.shape = std::make_unique<btEmptyShape>();
        s.offset = Vector3(0);
        s.worldBox.half = Vector3(0);
        return;
    }
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet rounds boxes by their margin inside their faces: a thin box needs a thin margin.
    const float thinnest = std::min(half.x, std::min(half.y, half.z));
    shape->setMargin(std::min(shape->getMargin(), thinnest));
    // Gives the box the face and edge data that Bullet's polyhedral contact clipping works from.
    shape->initializePolyhedralFeatures();
    s.shape = std::move(shape);
    s.offset = s.box->center * scale;
    s.worldBox.half = half;
}

// The mesh's vertices at the object's scale and its whole triangles, for the shape and for queries.
void CopyScaledTriangles(const Mesh& mesh, const Vector3& scale, ColliderShape& s) {
    for (const Vector3& v : mesh.vertices) s.vertices.push_back(v * scale);
    for (const auto& sub : mesh.subMeshes) {
        for (std::uint32_t i : sub) {
            if (i < s.vertices.size()) s.indices.push_back(i);
        }
    }
    // BuildTriangleMesh reads the indices three at a time, so a count of 8 is cut to 6.
    s.indices.resize(s.indices.size() / 3 * 3);
}

// Refuses a mesh with a vertex Bullet cannot work with: it collides as nothing.
bool RefuseUnusableVertex(const WorldEntry& e, const Mesh& mesh, ColliderShape& s) {
    // Looks at the scaled positions, so a mesh that is fine at scale 1 can be refused on a greatly
    // enlarged object.
    const auto bad =
        std::find_if(s.vertices.begin(), s.vertices.end(), [](const Vector3& v) { return !UsablePoint(v); });
    if (bad == s.vertices.end()) return false;
    Log::Error(
        "The mesh collider on '{}': vertex {} of its mesh '{}' is at ({}, {}, {}) at its scale: "
        "positions must be finite and within {} units; it collides as nothing",
        e.object->name(), bad - s.vertices.begin(), mesh.name, bad->x, bad->y, bad->z, kFarthestShapePoint);
    s.vertices.clear();
    s.indices.clear();
    s.shape = std::make_unique<btEmptyShape>();
    return true;
}

// Needs at least one vertex, since the centroid divides by their number. BuildMesh ensures it: it
// gets here only with indices left, and each of those refers to an existing vertex.
void BuildHull(const WorldEntry& e, ColliderShape& s) {
    if (!s.mesh->convex) {
        Log::Warning(
            "The mesh collider on '{}' is concave but its body is dynamic: it collides as its "
            "convex hull",
            e.object->name());
    }
    std::unique_ptr<btConvexHullShape> hull = BuildHullShape(s.vertices, s.builtMoving);
    s.hullCentroid = Vector3(0);
    // This is the mean of all the vertices, not the centre of volume, so it leans towards the
    // denser part of the mesh: x values 0, 0, 0 and 4 give 1, not 2.
    for (const Vector3& v : s.vertices) s.hullCentroid += v;
    s.hullCentroid /= static_cast<float>(s.vertices.size());
    s.shape = std::move(hull);
}

void BuildTriangleMesh(ColliderShape& s) {
    s.triangles = std::make_unique<btTriangleMesh>(true, false);
    for (std::size_t i = 0; i < s.indices.size(); i += 3) {
        s.triangles->addTriangle(ToBt(s.vertices[s.indices[i]]), ToBt(s.vertices[s.indices[i + 1]]),
                                 ToBt(s.vertices[s.indices[i + 2]]), false);
    }
    // The shape reads the triangles through this pointer without owning them, so s.triangles must
    // live as long as the shape is in use.
    s.shape = std::make_unique<btBvhTriangleMeshShape>(s.triangles.get(), true);
}

void BuildMesh(const WorldEntry& e, ColliderShape& s, const Vector3& scale) {
    const Mesh* mesh = s.mesh->sharedMesh.get();
    s.builtMesh = s.mesh->sharedMesh;
    s.builtMeshVersion = mesh ? mesh->version() : 0;
    // A dynamic body forces a hull even on a concave collider. Whether the body is dynamic is also
    // kept separately, because BuildHullShape takes it into account and a convex collider must be
    // rebuilt when it changes.
    s.builtAsHull = s.mesh->convex || e.WantsHull();
    s.builtMoving = e.WantsHull();
    // Mesh vertices are already placed relative to the object, so there is no offset as with a
    // box's centre.
    s.offset = Vector3(0);
    s.vertices.clear();
    s.indices.clear();
    s.triangles.reset();
    if (mesh) {
        CopyScaledTriangles(*mesh, scale, s);
        if (RefuseUnusableVertex(e, *mesh, s)) return;
    }
    if (s.indices.empty()) {
        if (mesh) Log::Warning("The mesh collider on '{}' has a mesh without triangles", e.object->name());
        s.shape = std::make_unique<btEmptyShape>();
        return;
    }
    if (s.builtAsHull)
        BuildHull(e, s);
    else
        BuildTriangleMesh(s);
}

}  // namespace

// The returned shape belongs to the entry or to one of its colliders. The previous shapes are
// freed along the way, so a Bullet object that used them must be given the new one before it is
// used again.
btCollisionShape* BuildShapes(WorldEntry& e) {
    e.compound.reset();
    e.empty.reset();
    e.bodyOffset = Vector3(0);
    for (ColliderShape& s : e.shapes) {
        if (s.box)
            BuildBox(e, s, e.scale);
        else
            BuildMesh(e, s, e.scale);
    }
    if (e.shapes.empty()) {
        e.empty = std::make_unique<btEmptyShape>();
        return e.empty.get();
    }
    if (e.shapes.size() == 1) {
        // A body turns about its shape's centre, not about the object's origin.
        e.bodyOffset = e.shapes[0].offset;
        return e.shapes[0].shape.get();
    }
    e.compound = std::make_unique<btCompoundShape>();
    for (ColliderShape& s : e.shapes) {
        // The compound only points at the children, which stay owned by their colliders. Here the
        // offsets go into the child transforms and bodyOffset stays zero. A lone box centred at
        // (0, 1, 0) at scale 2 gets a bodyOffset of (0, 2, 0) instead.
        e.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s.offset)), s.shape.get());
    }
    return e.compound.get();
}

}  // namespace engine::physics_detail
