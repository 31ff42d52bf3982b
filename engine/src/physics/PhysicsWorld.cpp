#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "MeshContacts.h"
#include "OverlapTests.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics_detail::OrientedBox;

namespace {

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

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

// Everything the world holds for one scene object: its colliders, its body, and one Bullet object.
struct Entry {
    std::uint32_t id = 0;
    GameObject* object = nullptr;
    const Transform* transform = nullptr;  // the object's, looked at every step and query
    Rigidbody* body = nullptr;
    std::vector<ColliderShape> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCollisionObject> bt;
    bool inWorld = false;
    bool needsRebuild = true;
    // A collider without a body that has moved: Bullet only pushes bodies aside with an object it
    // knows the motion of, so from its first move on it is a kinematic body swept over each step.
    bool driven = false;
    unsigned syncedVersion = 0;
    Vector3 scale{1};
    Vector3 bodyOffset{0};  // the Bullet object's origin relative to the object's, rotated frame

    // The body's settings as last handed to Bullet.
    bool dynamic = false;
    bool gravity = true;
    float mass = 1, drag = 0, angularDrag = 0;
    Vector3 velocity{0}, angularVelocity{0};

    // The Bullet object is a rigid body when it was last built with one (a body added since is not yet).
    btRigidBody* rigid() const { return bt ? btRigidBody::upcast(bt.get()) : nullptr; }
    bool WantsHull() const { return body && !body->isKinematic; }
};

Vector3 AbsScale(const Transform& t) {
    return glm::abs(t.lossyScale());
}

// Bullet's hull and box code has no answer for a point that is not a number or lies absurdly far off.
constexpr float kFarthestShapePoint = 1e5f;

bool UsablePoint(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
           std::abs(v.x) <= kFarthestShapePoint && std::abs(v.y) <= kFarthestShapePoint &&
           std::abs(v.z) <= kFarthestShapePoint;
}

bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<const GameObject*, Entry*> byObject;
    std::uint32_t nextId = 1;
    // Pairs of entries in contact after the last step, sorted.
    std::vector<std::uint64_t> touching;
    std::vector<std::uint64_t> touchingNext;
    std::vector<std::uint64_t> begunKeys;
    Vector3 gravity{0, -9.81f, 0};

    Impl() {
        world.setGravity(ToBt(gravity));
        // Static and kinematic objects get their bounds refreshed when they move, not every step.
        world.setForceUpdateAllAabbs(false);
        // Two convex shapes: the closest-point search gives the contact normal, then their faces are
        // clipped for a whole contact patch. The full separating-axis test is far dearer against a
        // block's hull of a few hundred faces and rests boxes no better (mesh triangles still use it).
        world.getDispatchInfo().m_enableSatConvex = false;
        physics_detail::UseOneSidedTriangles(dispatcher);
    }

    ~Impl() {
        for (auto& e : entries) {
            RemoveFromWorld(*e);
            for (auto& s : e->shapes) s.collider->link_.world = nullptr;
            if (e->body) e->body->link_.world = nullptr;
        }
    }

    Entry& EntryFor(GameObject& object) {
        if (auto it = byObject.find(&object); it != byObject.end()) return *it->second;
        auto e = std::make_unique<Entry>();
        e->id = nextId++;
        e->object = &object;
        e->transform = &object.transform();
        Entry* raw = e.get();
        entries.push_back(std::move(e));
        byObject[&object] = raw;
        return *raw;
    }

    void DropIfEmpty(Entry& e) {
        if (e.body || !e.shapes.empty()) return;
        RemoveFromWorld(e);
        byObject.erase(e.object);
        entries.erase(
            std::find_if(entries.begin(), entries.end(), [&](const auto& p) { return p.get() == &e; }));
    }

    struct Sleepers : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* e = static_cast<Entry*>(object->getUserPointer());
            if (e && e->dynamic && !object->isActive()) object->activate(true);
            return true;
        }
    };

    // Bullet leaves bodies asleep when what they rest on moves or goes away; wake the ones around it.
    void WakeAround(const btVector3& aabbMin, const btVector3& aabbMax) {
        Sleepers sleepers;
        broadphase.aabbTest(aabbMin, aabbMax, sleepers);
    }

    void WakeAround(const Entry& e) {
        if (!e.inWorld || e.dynamic) return;
        btVector3 aabbMin, aabbMax;
        e.bt->getCollisionShape()->getAabb(e.bt->getWorldTransform(), aabbMin, aabbMax);
        WakeAround(aabbMin, aabbMax);
    }

    void RemoveFromWorld(Entry& e) {
        if (!e.inWorld) return;
        WakeAround(e);
        if (btRigidBody* rb = e.rigid())
            world.removeRigidBody(rb);
        else
            world.removeCollisionObject(e.bt.get());
        e.inWorld = false;
    }

    void AddToWorld(Entry& e) {
        if (btRigidBody* rb = e.rigid()) {
            // Bullet files kinematic bodies with the static ones, so they never collide with each other.
            world.addRigidBody(rb);
        } else {
            world.addCollisionObject(e.bt.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        e.inWorld = true;
    }

    // ---- shapes ----------------------------------------------------------------------------

    static bool ShapeOutOfDate(const Entry& e, const ColliderShape& s) {
        // By their bits: a size that is not a number never equals itself, and would rebuild every step.
        if (s.box) return !SameBits(s.box->center, s.builtCenter) || !SameBits(s.box->size, s.builtSize);
        const Mesh* mesh = s.mesh->sharedMesh.get();
        const bool hull = s.mesh->convex || e.WantsHull();
        return mesh != s.builtMesh.get() || (mesh && mesh->version() != s.builtMeshVersion) ||
               hull != s.builtAsHull || (hull && e.WantsHull() != s.builtMoving);
    }

    static void BuildBox(const Entry& e, ColliderShape& s, const Vector3& scale) {
        s.builtCenter = s.box->center;
        s.builtSize = s.box->size;
        const Vector3 half = glm::abs(s.box->size * scale) * 0.5f;
        if (!UsablePoint(half) || !UsablePoint(s.box->center * scale)) {
            Log::Error(
                "The box collider on '{}' has center ({}, {}, {}) and size ({}, {}, {}) at scale ({}, {}, "
                "{}): "
                "it must be finite and within {} units; it collides as nothing",
                e.object->name(), s.box->center.x, s.box->center.y, s.box->center.z, s.box->size.x,
                s.box->size.y, s.box->size.z, scale.x, scale.y, scale.z, kFarthestShapePoint);
            s.shape = std::make_unique<btEmptyShape>();
            s.offset = Vector3(0);
            s.worldBox.half = Vector3(0);
            return;
        }
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet rounds boxes by their margin inside their faces: a thin box needs a thin margin.
        const float thinnest = std::min(half.x, std::min(half.y, half.z));
        shape->setMargin(std::min(shape->getMargin(), thinnest));
        shape->initializePolyhedralFeatures();
        s.shape = std::move(shape);
        s.offset = s.box->center * scale;
        s.worldBox.half = half;
    }

    // The faces of a hull for Bullet's contact clipping, straight from the hull's own polygons (each
    // wound anticlockwise seen from outside). Bullet's own way merges nearly level faces pair by pair
    // and finds the unique edge directions, which only its separating-axis test reads: milliseconds
    // for a soap block of a few hundred corners.
    static btConvexPolyhedron FacesOf(const btConvexHullComputer& hull) {
        btConvexPolyhedron polyhedron;
        btVector3 centre(0, 0, 0);
        for (int i = 0; i < hull.vertices.size(); ++i) {
            polyhedron.m_vertices.push_back(hull.vertices[i]);
            centre += hull.vertices[i];
        }
        centre /= static_cast<btScalar>(hull.vertices.size());
        for (int f = 0; f < hull.faces.size(); ++f) {
            btFace face;
            const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
            const btConvexHullComputer::Edge* edge = first;
            do {
                face.m_indices.push_back(edge->getSourceVertex());
                edge = edge->getNextEdgeOfFace();
            } while (edge != first);
            // Newell's normal: sound for any polygon, whichever corners lie in a line.
            btVector3 normal(0, 0, 0);
            for (int i = 0; i < face.m_indices.size(); ++i) {
                const btVector3& a = hull.vertices[face.m_indices[i]];
                const btVector3& b = hull.vertices[face.m_indices[(i + 1) % face.m_indices.size()]];
                normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                                    (a.x() - b.x()) * (a.y() + b.y()));
            }
            if (face.m_indices.size() < 3 || normal.length2() <= SIMD_EPSILON * SIMD_EPSILON) continue;
            normal.normalize();
            const btVector3& corner = hull.vertices[face.m_indices[0]];
            if (normal.dot(corner - centre) < 0) {
                for (int i = 0, j = face.m_indices.size() - 1; i < j; ++i, --j) face.m_indices.swap(i, j);
                normal = -normal;
            }
            btScalar nearest = BT_LARGE_FLOAT;
            for (int i = 0; i < face.m_indices.size(); ++i)
                nearest = std::min(nearest, normal.dot(hull.vertices[face.m_indices[i]]));
            face.m_plane[0] = normal.x();
            face.m_plane[1] = normal.y();
            face.m_plane[2] = normal.z();
            face.m_plane[3] = -nearest;
            polyhedron.m_faces.push_back(face);
        }
        polyhedron.initialize2();
        return polyhedron;
    }

    // A convex mesh collider's shape, from the mesh's corners (a mesh repeats each corner for every
    // face that meets there), the hull worked out once. A moving body also needs the hull's edge
    // directions for its contacts with triangle meshes, so it gets Bullet's whole set of features.
    static std::unique_ptr<btConvexHullShape> BuildHull(const std::vector<Vector3>& vertices, bool moving) {
        std::vector<Vector3> corners = vertices;
        std::sort(corners.begin(), corners.end(), [](const Vector3& a, const Vector3& b) {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
        });
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        btConvexHullComputer hull;
        hull.compute(&corners[0].x, sizeof(Vector3), static_cast<int>(corners.size()), 0, 0);
        // A flat or degenerate mesh: its corners as they are.
        if (hull.vertices.size() < 4 || hull.faces.size() < 4) {
            auto shape = std::make_unique<btConvexHullShape>(&corners[0].x, static_cast<int>(corners.size()),
                                                             sizeof(Vector3));
            shape->setMargin(0.0f);
            shape->initializePolyhedralFeatures();
            return shape;
        }
        auto shape = std::make_unique<btConvexHullShape>(&hull.vertices[0].x(), hull.vertices.size(),
                                                         sizeof(btVector3));
        shape->setMargin(0.0f);
        if (moving) {
            shape->initializePolyhedralFeatures();
        } else {
            btConvexPolyhedron faces = FacesOf(hull);
            shape->setPolyhedralFeatures(faces);
        }
        return shape;
    }

    void BuildMesh(const Entry& e, ColliderShape& s, const Vector3& scale) {
        const Mesh* mesh = s.mesh->sharedMesh.get();
        s.builtMesh = s.mesh->sharedMesh;
        s.builtMeshVersion = mesh ? mesh->version() : 0;
        s.builtAsHull = s.mesh->convex || e.WantsHull();
        s.builtMoving = e.WantsHull();
        s.offset = Vector3(0);
        s.vertices.clear();
        s.indices.clear();
        s.triangles.reset();
        if (mesh) {
            for (const Vector3& v : mesh->vertices) s.vertices.push_back(v * scale);
            for (const auto& sub : mesh->subMeshes) {
                for (std::uint32_t i : sub) {
                    if (i < s.vertices.size()) s.indices.push_back(i);
                }
            }
            s.indices.resize(s.indices.size() / 3 * 3);
            const auto bad = std::find_if(s.vertices.begin(), s.vertices.end(),
                                          [](const Vector3& v) { return !UsablePoint(v); });
            if (bad != s.vertices.end()) {
                Log::Error(
                    "The mesh collider on '{}': vertex {} of its mesh '{}' is at ({}, {}, {}) at its scale: "
                    "positions must be finite and within {} units; it collides as nothing",
                    e.object->name(), bad - s.vertices.begin(), mesh->name, bad->x, bad->y, bad->z,
                    kFarthestShapePoint);
                s.vertices.clear();
                s.indices.clear();
                s.shape = std::make_unique<btEmptyShape>();
                return;
            }
        }
        if (s.indices.empty()) {
            if (mesh)
                Log::Warning("The mesh collider on '{}' has a mesh without triangles", e.object->name());
            s.shape = std::make_unique<btEmptyShape>();
            return;
        }
        if (s.builtAsHull) {
            if (!s.mesh->convex) {
                Log::Warning(
                    "The mesh collider on '{}' is concave but its body is dynamic: it collides as its "
                    "convex hull",
                    e.object->name());
            }
            std::unique_ptr<btConvexHullShape> hull = BuildHull(s.vertices, s.builtMoving);
            s.hullCentroid = Vector3(0);
            for (const Vector3& v : s.vertices) s.hullCentroid += v;
            s.hullCentroid /= static_cast<float>(s.vertices.size());
            s.shape = std::move(hull);
            return;
        }
        s.triangles = std::make_unique<btTriangleMesh>(true, false);
        for (std::size_t i = 0; i < s.indices.size(); i += 3) {
            s.triangles->addTriangle(ToBt(s.vertices[s.indices[i]]), ToBt(s.vertices[s.indices[i + 1]]),
                                     ToBt(s.vertices[s.indices[i + 2]]), false);
        }
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.triangles.get(), true);
    }

    btCollisionShape* BuildShapes(Entry& e) {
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
            e.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s.offset)),
                                      s.shape.get());
        }
        return e.compound.get();
    }

    // ---- body state ------------------------------------------------------------------------

    float UsableMass(const Entry& e) const {
        if (e.body->mass > 0) return e.body->mass;
        Log::Error("The rigid body on '{}' has mass {}: a dynamic body needs a positive mass; using 1",
                   e.object->name(), e.body->mass);
        return 1.0f;
    }

    void ApplyMode(Entry& e) {
        btRigidBody* rb = e.rigid();
        e.dynamic = !e.body->isKinematic;
        e.mass = e.body->mass;
        if (e.dynamic) {
            const float mass = UsableMass(e);
            btVector3 inertia(0, 0, 0);
            if (e.shapes.empty())
                inertia.setValue(mass, mass, mass);
            else
                rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setMassProps(mass, inertia);
            rb->updateInertiaTensor();
            btVector3 aabbMin, aabbMax;
            rb->getCollisionShape()->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
            const btVector3 extent = (aabbMax - aabbMin) * 0.5f;
            const float thinnest = std::min(extent.x(), std::min(extent.y(), extent.z()));
            // Fast small cells must not pass through the catcher between two steps.
            rb->setCcdMotionThreshold(thinnest * 0.5f);
            rb->setCcdSweptSphereRadius(thinnest * 0.5f);
            rb->forceActivationState(ACTIVE_TAG);
            rb->activate(true);
        } else {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->setCcdMotionThreshold(0);
        }
        ApplyGravity(e);
    }

    void ApplyGravity(Entry& e) {
        btRigidBody* rb = e.rigid();
        e.gravity = e.body->useGravity;
        if (e.gravity) {
            rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(ToBt(gravity));
        } else {
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyDamping(Entry& e) {
        e.drag = e.body->drag;
        e.angularDrag = e.body->angularDrag;
        e.rigid()->setDamping(std::clamp(e.drag, 0.0f, 1.0f), std::clamp(e.angularDrag, 0.0f, 1.0f));
    }

    void ApplyVelocities(Entry& e) {
        btRigidBody* rb = e.rigid();
        e.velocity = e.body->velocity;
        e.angularVelocity = e.body->angularVelocity;
        if (!e.dynamic) return;
        rb->setLinearVelocity(ToBt(e.velocity));
        rb->setAngularVelocity(ToBt(e.angularVelocity));
        rb->activate(true);
    }

    // ---- placement -------------------------------------------------------------------------

    void RefreshQueryPoses(Entry& e, const Vector3& position, const Quaternion& rotation) {
        const glm::mat3 axes = glm::mat3_cast(rotation);
        for (ColliderShape& s : e.shapes) {
            s.framePosition = position;
            s.frameRotation = rotation;
            if (s.box) {
                s.worldBox.center = position + rotation * s.offset;
                s.worldBox.axes = axes;
            }
        }
    }

    // Puts the Bullet object where the object's transform is.
    // Farther than its own size in one step is a jump to a new place (the knife going home), not a
    // sweep: sweeping it would hurl whatever lies along the way.
    static bool IsJump(const Entry& e, const btTransform& to) {
        btVector3 aabbMin, aabbMax;
        e.bt->getCollisionShape()->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
        const btScalar size = (aabbMax - aabbMin).length();
        return (to.getOrigin() - e.bt->getInterpolationWorldTransform().getOrigin()).length() > size;
    }

    // A driven collider keeps where it was at the last step as its interpolation pose, unless it is
    // placed afresh: Bullet takes its velocity from the motion between the two.
    void PlaceFromTransform(Entry& e, bool jump = true) {
        const Transform& t = e.object->transform();
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        const btTransform pose(ToBt(rotation), ToBt(position + rotation * e.bodyOffset));
        WakeAround(e);  // where it was
        if (e.driven && !jump) jump = IsJump(e, pose);
        if (e.driven && !jump) {
            e.bt->setWorldTransform(pose);
            e.bt->activate(true);
        } else if (btRigidBody* rb = e.driven ? e.rigid() : nullptr) {
            e.bt->setWorldTransform(pose);
            e.bt->setInterpolationWorldTransform(pose);
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        } else {
            e.bt->setWorldTransform(pose);
            e.bt->setInterpolationWorldTransform(pose);
        }
        if (btRigidBody* rb = e.driven ? nullptr : e.rigid()) {
            rb->setCenterOfMassTransform(pose);
            if (!e.dynamic) {
                rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
                rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
            }
            rb->activate(true);
        }
        if (e.inWorld) {
            world.updateSingleAabb(e.bt.get());
            WakeAround(e);  // where it is now
        }
        e.syncedVersion = t.version();
        RefreshQueryPoses(e, position, rotation);
    }

    void Rebuild(Entry& e) {
        RemoveFromWorld(e);
        e.scale = AbsScale(e.object->transform());
        btCollisionShape* shape = BuildShapes(e);
        if (e.body) e.driven = false;
        if (e.body || e.driven) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
            auto rb = std::make_unique<btRigidBody>(info);
            if (e.driven) MakeDriven(*rb);
            e.bt = std::move(rb);
        } else {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape);
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            e.bt = std::move(object);
        }
        e.bt->setUserIndex(static_cast<int>(e.id));
        e.bt->setUserPointer(&e);
        e.dynamic = false;
        if (e.body) {
            ApplyMode(e);
            ApplyDamping(e);
        }
        PlaceFromTransform(e);
        AddToWorld(e);
        if (e.body) ApplyVelocities(e);
        e.needsRebuild = false;
    }

    static void MakeDriven(btRigidBody& rb) {
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        // Asleep, Bullet would stop taking its velocity from its motion.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    }

    // Swaps a static collider's plain Bullet object for a kinematic body at the same place.
    void DriveStatic(Entry& e) {
        const btTransform was = e.bt->getWorldTransform();
        RemoveFromWorld(e);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.bt->getCollisionShape());
        auto rb = std::make_unique<btRigidBody>(info);
        MakeDriven(*rb);
        rb->setWorldTransform(was);
        rb->setInterpolationWorldTransform(was);
        rb->setUserIndex(static_cast<int>(e.id));
        rb->setUserPointer(&e);
        e.bt = std::move(rb);
        e.driven = true;
        AddToWorld(e);
    }

    // Brings one entry in step with its components and its transform. A query needs only the shapes
    // and where they are, not the bodies' settings.
    void Sync(Entry& e, bool withBodies) {
        bool rebuild = e.needsRebuild;
        for (std::size_t i = 0; i < e.shapes.size() && !rebuild; ++i)
            rebuild = ShapeOutOfDate(e, e.shapes[i]);
        const Transform& t = *e.transform;
        const bool moved = t.version() != e.syncedVersion;
        if (!rebuild && moved && AbsScale(t) != e.scale) rebuild = true;
        if (rebuild) {
            Rebuild(e);
            return;
        }
        if (e.body && withBodies) {
            if (e.body->isKinematic == e.dynamic || e.body->mass != e.mass) {
                // Bullet sorts bodies into static and moving ones when they are added: re-add.
                RemoveFromWorld(e);
                ApplyMode(e);
                AddToWorld(e);
                ApplyVelocities(e);
            }
            if (e.body->useGravity != e.gravity) ApplyGravity(e);
            if (e.body->drag != e.drag || e.body->angularDrag != e.angularDrag) ApplyDamping(e);
            if (e.body->velocity != e.velocity || e.body->angularVelocity != e.angularVelocity)
                ApplyVelocities(e);
        }
        if (moved && !e.body && !e.driven) DriveStatic(e);
        if (moved) PlaceFromTransform(e, false);
    }

    void SyncAll(bool withBodies) {
        for (auto& e : entries) Sync(*e, withBodies);
    }

    // Dynamic bodies write their pose and velocity back after a step.
    void WriteBack() {
        for (auto& ep : entries) {
            Entry& e = *ep;
            btRigidBody* rb = e.rigid();
            if (!e.dynamic || !e.body || !rb) continue;
            e.velocity = e.body->velocity = FromBt(rb->getLinearVelocity());
            e.angularVelocity = e.body->angularVelocity = FromBt(rb->getAngularVelocity());
            if (!rb->isActive()) continue;  // asleep: where it was
            const btTransform& pose = rb->getCenterOfMassTransform();
            const Quaternion rotation = glm::normalize(FromBt(pose.getRotation()));
            const Vector3 position = FromBt(pose.getOrigin()) - rotation * e.bodyOffset;
            Transform& t = e.object->transform();
            t.SetPosition(position);
            t.SetRotation(rotation);
            e.syncedVersion = t.version();
            RefreshQueryPoses(e, position, rotation);
        }
    }

    // ---- contacts --------------------------------------------------------------------------

    struct Contact {
        Ref<GameObject> a, b;
        Ref<Collider> colliderA, colliderB;
        Vector3 point{0};
        Vector3 normalOnB{0};  // from b toward a
    };

    static Collider* ColliderOf(const Entry& e, int childIndex) {
        if (e.shapes.empty()) return nullptr;
        if (childIndex >= 0 && childIndex < static_cast<int>(e.shapes.size()) && e.shapes.size() > 1) {
            return e.shapes[static_cast<std::size_t>(childIndex)].collider;
        }
        return e.shapes[0].collider;
    }

    std::vector<Contact> FindNewContacts() {
        std::vector<Contact> began;
        touchingNext.clear();
        begunKeys.clear();
        const int count = dispatcher.getNumManifolds();
        for (int m = 0; m < count; ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const int points = manifold->getNumContacts();
            if (points == 0) continue;
            const auto* ea = static_cast<const Entry*>(manifold->getBody0()->getUserPointer());
            const auto* eb = static_cast<const Entry*>(manifold->getBody1()->getUserPointer());
            if (!ea || !eb || (!ea->dynamic && !eb->dynamic)) continue;
            const std::uint64_t key = PairKey(ea->id, eb->id);
            // A pair stays in contact while Bullet keeps contact points for it; it begins when a point
            // first reaches zero distance. Fast bodies have a second, predictive manifold: one pair
            // still begins once.
            if (std::binary_search(touching.begin(), touching.end(), key) ||
                std::find(begunKeys.begin(), begunKeys.end(), key) != begunKeys.end()) {
                touchingNext.push_back(key);
                continue;
            }
            const btManifoldPoint* deepest = nullptr;
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                if (point.getDistance() <= 0 && (!deepest || point.getDistance() < deepest->getDistance())) {
                    deepest = &point;
                }
            }
            if (!deepest) continue;
            touchingNext.push_back(key);
            begunKeys.push_back(key);
            Contact c;
            c.a = ea->object;
            c.b = eb->object;
            c.colliderA = ColliderOf(*ea, deepest->m_index0);
            c.colliderB = ColliderOf(*eb, deepest->m_index1);
            c.point =
                (FromBt(deepest->getPositionWorldOnA()) + FromBt(deepest->getPositionWorldOnB())) * 0.5f;
            c.normalOnB = FromBt(deepest->m_normalWorldOnB);
            began.push_back(std::move(c));
        }
        std::sort(touchingNext.begin(), touchingNext.end());
        touchingNext.erase(std::unique(touchingNext.begin(), touchingNext.end()), touchingNext.end());
        touching.swap(touchingNext);
        return began;
    }

    // Objects destroyed during this step still hear of it: they are gone only at the end of the frame.
    static void Deliver(GameObject& receiver, const Collision& collision) {
        const auto& components = receiver.components();
        for (std::size_t i = 0; i < components.size(); ++i) components[i]->OnCollisionEnter(collision);
    }

    static Vector3 VelocityOf(const Rigidbody* body) { return body ? body->velocity : Vector3(0); }

    void RaiseEvents(const std::vector<Contact>& began) {
        for (const Contact& c : began) {
            GameObject* a = c.a.Get();
            GameObject* b = c.b.Get();
            if (!a || !b) continue;
            Rigidbody* bodyA = a->GetComponent<Rigidbody>();
            Rigidbody* bodyB = b->GetComponent<Rigidbody>();
            const Vector3 relative = VelocityOf(bodyB) - VelocityOf(bodyA);
            Collision toA{b, c.colliderB.Get(), bodyB, c.point, c.normalOnB, relative};
            Deliver(*a, toA);
            if (!c.b.Get() || !c.a.Get()) continue;
            Collision toB{a, c.colliderA.Get(), bodyA, c.point, -c.normalOnB, -relative};
            Deliver(*b, toB);
        }
    }

    // ---- queries ---------------------------------------------------------------------------

    struct Candidates : btBroadphaseAabbCallback {
        std::vector<Entry*>* found = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (auto* e = static_cast<Entry*>(object->getUserPointer())) found->push_back(e);
            return true;
        }
    };

    // The query box in a mesh's frame, as the triangle test wants it.
    struct BoxInFrame {
        Vector3 center{0};
        glm::mat3 toBox{1.0f};  // frame -> box axes
        Vector3 half{0};
        Vector3 ToBox(const Vector3& v) const { return toBox * (v - center); }
    };

    struct TriangleProbe : btTriangleCallback {
        const BoxInFrame* box = nullptr;
        bool hit = false;
        void processTriangle(btVector3* triangle, int, int) override {
            if (hit) return;
            hit = physics_detail::BoxOverlapsTriangle(box->half, box->ToBox(FromBt(triangle[0])),
                                                      box->ToBox(FromBt(triangle[1])),
                                                      box->ToBox(FromBt(triangle[2])));
        }
    };

    static bool InsideHull(const ColliderShape& s, const Vector3& point) {
        for (std::size_t i = 0; i < s.indices.size(); i += 3) {
            const Vector3& a = s.vertices[s.indices[i]];
            const Vector3 n = glm::cross(s.vertices[s.indices[i + 1]] - a, s.vertices[s.indices[i + 2]] - a);
            const float inner = glm::dot(n, s.hullCentroid - a);
            const float p = glm::dot(n, point - a);
            if ((inner >= 0) != (p >= 0) && std::fabs(p) > 0) return false;
        }
        return true;
    }

    static bool MeshOverlaps(const ColliderShape& s, const OrientedBox& query) {
        if (s.indices.empty()) return false;
        const Quaternion toFrame = glm::inverse(s.frameRotation);
        BoxInFrame box;
        box.center = toFrame * (query.center - s.framePosition);
        const glm::mat3 axesInFrame = glm::mat3_cast(toFrame) * query.axes;
        box.toBox = glm::transpose(axesInFrame);
        box.half = query.half;
        if (s.builtAsHull) {
            for (std::size_t i = 0; i < s.indices.size(); i += 3) {
                if (physics_detail::BoxOverlapsTriangle(box.half, box.ToBox(s.vertices[s.indices[i]]),
                                                        box.ToBox(s.vertices[s.indices[i + 1]]),
                                                        box.ToBox(s.vertices[s.indices[i + 2]]))) {
                    return true;
                }
            }
            return InsideHull(s, box.center);
        }
        const glm::mat3 absAxes(glm::abs(axesInFrame[0]), glm::abs(axesInFrame[1]), glm::abs(axesInFrame[2]));
        const Vector3 reach = absAxes * box.half + Vector3(physics_detail::kTouchSlop);
        TriangleProbe probe;
        probe.box = &box;
        static_cast<const btBvhTriangleMeshShape*>(s.shape.get())
            ->processAllTriangles(&probe, ToBt(box.center - reach), ToBt(box.center + reach));
        return probe.hit;
    }

    std::size_t OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                           std::vector<Collider*>& results) {
        results.clear();
        SyncAll(false);
        OrientedBox query;
        query.center = center;
        query.axes = glm::mat3_cast(glm::normalize(orientation));
        query.half = glm::abs(halfExtents);
        const glm::mat3 absAxes(glm::abs(query.axes[0]), glm::abs(query.axes[1]), glm::abs(query.axes[2]));
        const Vector3 reach = absAxes * query.half + Vector3(physics_detail::kTouchSlop);

        std::vector<Entry*> found;
        Candidates candidates;
        candidates.found = &found;
        broadphase.aabbTest(ToBt(center - reach), ToBt(center + reach), candidates);
        // In the order the objects joined the world, whatever the broadphase's order.
        std::sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
        for (Entry* e : found) {
            for (const ColliderShape& s : e->shapes) {
                const bool hit =
                    s.box ? physics_detail::BoxesOverlap(s.worldBox, query) : MeshOverlaps(s, query);
                if (hit) results.push_back(s.collider);
            }
        }
        return results.size();
    }
};

// ---- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    Runtime& runtime = Runtime::Current();
    if (PhysicsWorld* world = runtime.GetSystem<PhysicsWorld>()) return *world;
    auto owned = std::make_unique<PhysicsWorld>();
    PhysicsWorld* world = owned.get();
    runtime.AddSystem(std::move(owned));
    return *world;
}

PhysicsWorld* PhysicsWorld::Find() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep(float step) {
    impl_->SyncAll(true);
    impl_->world.stepSimulation(step, 0);
    impl_->WriteBack();
    impl_->RaiseEvents(impl_->FindNewContacts());
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    for (auto& e : impl_->entries) {
        if (btRigidBody* rb = e->rigid()) rb->activate(true);
    }
}

std::size_t PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                     const Quaternion& orientation, std::vector<Collider*>& results) {
    return impl_->OverlapBox(center, halfExtents, orientation, results);
}

std::size_t PhysicsWorld::ColliderCount() const {
    std::size_t n = 0;
    for (const auto& e : impl_->entries) n += e->shapes.size();
    return n;
}

std::size_t PhysicsWorld::BodyCount() const {
    std::size_t n = 0;
    for (const auto& e : impl_->entries) n += e->body ? 1 : 0;
    return n;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.link_.world) return;
    ColliderShape s;
    s.collider = &collider;
    s.box = dynamic_cast<BoxCollider*>(&collider);
    s.mesh = dynamic_cast<MeshCollider*>(&collider);
    if (!s.box && !s.mesh) {
        Log::Error("'{}' has a collider of a kind the physics world cannot simulate", collider.name());
        return;
    }
    Entry& e = impl_->EntryFor(collider.gameObject());
    e.shapes.push_back(std::move(s));
    e.needsRebuild = true;
    collider.link_.world = this;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.link_.world != this) return;
    collider.link_.world = nullptr;
    auto found = impl_->byObject.find(&collider.gameObject());
    if (found == impl_->byObject.end()) return;
    Entry& e = *found->second;
    auto it = std::find_if(e.shapes.begin(), e.shapes.end(),
                           [&](const ColliderShape& s) { return s.collider == &collider; });
    if (it == e.shapes.end()) return;
    // The Bullet object still points at the shape: take it out of the world first.
    impl_->RemoveFromWorld(e);
    e.shapes.erase(it);
    e.needsRebuild = true;
    impl_->DropIfEmpty(e);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.link_.world) return;
    Entry& e = impl_->EntryFor(body.gameObject());
    if (e.body) {
        Log::Error("'{}' has two rigid bodies; only the first one is simulated", body.name());
        return;
    }
    e.body = &body;
    e.needsRebuild = true;
    body.link_.world = this;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.link_.world != this) return;
    body.link_.world = nullptr;
    auto found = impl_->byObject.find(&body.gameObject());
    if (found == impl_->byObject.end() || found->second->body != &body) return;
    Entry& e = *found->second;
    impl_->RemoveFromWorld(e);
    e.body = nullptr;
    e.needsRebuild = true;
    impl_->DropIfEmpty(e);
}

// ---- Physics ---------------------------------------------------------------------------------

namespace Physics {

Vector3 gravity() {
    return PhysicsWorld::Get().gravity();
}

void SetGravity(const Vector3& gravity) {
    PhysicsWorld::Get().SetGravity(gravity);
}

std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& orientation) {
    std::vector<Collider*> results;
    PhysicsWorld::Get().OverlapBox(center, halfExtents, orientation, results);
    return results;
}

std::size_t OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       std::vector<Collider*>& results) {
    return PhysicsWorld::Get().OverlapBox(center, halfExtents, orientation, results);
}

}  // namespace Physics

}  // namespace engine
