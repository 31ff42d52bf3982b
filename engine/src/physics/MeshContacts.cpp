#include "MeshContacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btPolyhedralConvexShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

#include <new>

namespace engine::physics_detail {

namespace {

// A triangle of the mesh in world space, its unit front normal and its centroid.
struct TriangleSide {
    btVector3 corners[3];
    btVector3 v0, front, centroid;
    bool valid = false;
};

TriangleSide SideOf(const btCollisionObjectWrapper& wrap) {
    TriangleSide side;
    const auto* triangle = static_cast<const btTriangleShape*>(wrap.getCollisionShape());
    const btTransform& t = wrap.getWorldTransform();
    for (int i = 0; i < 3; ++i) side.corners[i] = t(triangle->m_vertices1[i]);
    const btVector3 n = (side.corners[1] - side.corners[0]).cross(side.corners[2] - side.corners[0]);
    const btScalar length = n.length();
    if (length <= SIMD_EPSILON) return side;
    side.v0 = side.corners[0];
    side.front = n / length;
    side.centroid = (side.corners[0] + side.corners[1] + side.corners[2]) / btScalar(3);
    side.valid = true;
    return side;
}

// True when `point` lies over the triangle: within its three edges (or as good as on one), seen
// along its normal.
bool Over(const TriangleSide& side, const btVector3& point) {
    constexpr btScalar kOnEdge = btScalar(1e-3);
    for (int i = 0; i < 3; ++i) {
        const btVector3& from = side.corners[i];
        const btVector3& to = side.corners[(i + 1) % 3];
        if ((to - from).cross(point - from).dot(side.front) < -kOnEdge * (to - from).length()) return false;
    }
    return true;
}

// True when some of the body lies in front of the triangle's plane.
bool ShowsInFront(const TriangleSide& side, const btCollisionObjectWrapper& body) {
    const auto* convex = static_cast<const btConvexShape*>(body.getCollisionShape());
    const btTransform& t = body.getWorldTransform();
    const btVector3 frontMost = t(convex->localGetSupportingVertex(t.getBasis().transpose() * side.front));
    return (frontMost - side.v0).dot(side.front) > 0;
}

// True when the body's centre, moved onto the triangle's plane, lies within the mesh's bounds: over
// the face the triangle is part of rather than beside the mesh, past one of its edges.
bool CenterOverMesh(const TriangleSide& side, const btCollisionObjectWrapper& triangle,
                    const btVector3& center) {
    const btCollisionObjectWrapper* mesh = triangle.m_parent;
    if (!mesh) return false;
    btVector3 lo, hi;
    mesh->getCollisionShape()->getAabb(mesh->getWorldTransform(), lo, hi);
    constexpr btScalar kOnBounds = btScalar(1e-4);
    const btVector3 onPlane = center - side.front * (center - side.v0).dot(side.front);
    for (int k = 0; k < 3; ++k) {
        if (onPlane[k] < lo[k] - kOnBounds || onPlane[k] > hi[k] + kOnBounds) return false;
    }
    return true;
}

// A contact normal within about half a degree of a face's normal already pushes out its front.
constexpr btScalar kAlongFront = btScalar(0.99995);

// Filters the contacts of one convex body against one mesh before they reach the manifold.
class OneSidedResult : public btManifoldResult {
public:
    using btManifoldResult::btManifoldResult;

    void addContactPoint(const btVector3& normalOnBInWorld, const btVector3& pointInWorld,
                         btScalar depth) override {
        const btCollisionObjectWrapper* a = getBody0Wrap();
        const btCollisionObjectWrapper* b = getBody1Wrap();
        const bool triangleIsB = b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
        const bool triangleIsA = a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
        if (triangleIsA == triangleIsB || !(triangleIsA ? b : a)->getCollisionShape()->isConvex()) {
            btManifoldResult::addContactPoint(normalOnBInWorld, pointInWorld, depth);
            return;
        }
        const btCollisionObjectWrapper& triangle = triangleIsB ? *b : *a;
        const btCollisionObjectWrapper& body = triangleIsB ? *a : *b;
        const TriangleSide side = SideOf(triangle);
        // The normal is the manifold's: it pushes the manifold's first object along it, the second
        // against it, whichever order the wrappers come in.
        const bool bodyFirst = getPersistentManifold()->getBody0() == body.getCollisionObject();
        const btVector3 push = bodyFirst ? normalOnBInWorld : -normalOnBInWorld;
        const btScalar facing = side.valid ? push.dot(side.front) : 1;
        if (facing >= kAlongFront) {
            btManifoldResult::addContactPoint(normalOnBInWorld, pointInWorld, depth);
            return;
        }
        // The body's point furthest behind the face; among a flat side's corners, the one nearest the
        // triangle.
        const auto* convex = static_cast<const btConvexShape*>(body.getCollisionShape());
        const btTransform& t = body.getWorldTransform();
        const btVector3 toward = -side.front + (side.centroid - t.getOrigin()) * btScalar(1e-3);
        const btVector3 deepest = t(convex->localGetSupportingVertex(t.getBasis().transpose() * toward));
        const btScalar behind = (deepest - side.v0).dot(side.front);
        const btVector3 center = t.getOrigin();
        const bool centerInFront = (center - side.v0).dot(side.front) >= 0;
        // The body has come through this triangle's front, or sunk through it (some of it still in
        // front, its centre over the mesh, not off beside it): out the front again, by as far as it
        // reaches behind the face, whatever way the two-sided test said.
        const bool crossed =
            behind < 0 && Over(side, deepest) &&
            (centerInFront || (ShowsInFront(side, body) && CenterOverMesh(side, triangle, center)));
        if (crossed) {
            AddCornersOutOfFront(side, bodyFirst, body, deepest, behind, triangle);
            return;
        }
        // The faces the body's centre is in front of hold it.
        if (!centerInFront) return;
        // Where the body meets the face, the face's own normal: a tilted one comes from an edge the
        // body lies across, and a neighbouring triangle holds the body there as well.
        const btVector3 onBody = bodyFirst ? pointInWorld + normalOnBInWorld * depth : pointInWorld;
        if (Over(side, onBody)) {
            AddOutOfFront(side, bodyFirst, onBody, (onBody - side.v0).dot(side.front));
            return;
        }
        // A face seen from behind: the faces in front hold the body.
        if (facing < 0) return;
        btManifoldResult::addContactPoint(normalOnBInWorld, pointInWorld, depth);
    }

private:
    // Every corner of a box or hull that lies behind the face and over it pushes the body out, so
    // that it rises rather than tips; another shape, its deepest point. Once per triangle: the
    // two-sided test may report several points for it.
    void AddCornersOutOfFront(const TriangleSide& side, bool bodyFirst, const btCollisionObjectWrapper& body,
                              const btVector3& deepest, btScalar behind,
                              const btCollisionObjectWrapper& triangle) {
        if (triangle.m_partId == crossedPart_ && triangle.m_index == crossedIndex_) return;
        crossedPart_ = triangle.m_partId;
        crossedIndex_ = triangle.m_index;
        const btCollisionShape* shape = body.getCollisionShape();
        if (!shape->isPolyhedral()) {
            AddOutOfFront(side, bodyFirst, deepest, behind);
            return;
        }
        const auto* polyhedron = static_cast<const btPolyhedralConvexShape*>(shape);
        const btTransform& t = body.getWorldTransform();
        for (int i = 0; i < polyhedron->getNumVertices(); ++i) {
            btVector3 corner;
            polyhedron->getVertex(i, corner);
            corner = t(corner);
            const btScalar distance = (corner - side.v0).dot(side.front);
            if (distance < 0 && Over(side, corner)) AddOutOfFront(side, bodyFirst, corner, distance);
        }
    }

    // A contact that pushes the body out of the face's front, from its point `onBody`, which is
    // `distance` in front of the face (negative: behind it).
    void AddOutOfFront(const TriangleSide& side, bool bodyFirst, const btVector3& onBody, btScalar distance) {
        if (bodyFirst) {
            btManifoldResult::addContactPoint(side.front, onBody - side.front * distance, distance);
        } else {
            btManifoldResult::addContactPoint(-side.front, onBody, distance);
        }
    }

    int crossedPart_ = -1, crossedIndex_ = -1;
};

class OneSidedConvexConcaveAlgorithm : public btConvexConcaveCollisionAlgorithm {
public:
    using btConvexConcaveCollisionAlgorithm::btConvexConcaveCollisionAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap, const btDispatcherInfo& dispatchInfo,
                          btManifoldResult* resultOut) override {
        OneSidedResult filtered(body0Wrap, body1Wrap);
        filtered.m_closestPointDistanceThreshold = resultOut->m_closestPointDistanceThreshold;
        // A triangle has few faces and edges, so the separating-axis test is cheap against it and
        // gives the face's own normal where the closest-point search drifts sideways.
        btDispatcherInfo triangleInfo = dispatchInfo;
        triangleInfo.m_enableSatConvex = true;
        btConvexConcaveCollisionAlgorithm::processCollision(body0Wrap, body1Wrap, triangleInfo, &filtered);
        resultOut->setPersistentManifold(filtered.getPersistentManifold());
    }

    template <bool Swapped>
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override {
            void* memory =
                ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OneSidedConvexConcaveAlgorithm));
            return new (memory) OneSidedConvexConcaveAlgorithm(ci, body0Wrap, body1Wrap, Swapped);
        }
    };
};

OneSidedConvexConcaveAlgorithm::CreateFunc<false> convexThenMesh;
OneSidedConvexConcaveAlgorithm::CreateFunc<true> meshThenConvex;

}  // namespace

void UseOneSidedTriangles(btCollisionDispatcher& dispatcher) {
    for (int convex = 0; convex < CONCAVE_SHAPES_START_HERE; ++convex) {
        dispatcher.registerCollisionCreateFunc(convex, TRIANGLE_MESH_SHAPE_PROXYTYPE, &convexThenMesh);
        dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, convex, &meshThenConvex);
    }
}

}  // namespace engine::physics_detail
