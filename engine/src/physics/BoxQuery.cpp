// Oriented box queries: Bullet's broadphase for the candidates, then exact separating-axis tests
// against boxes, hulls and triangle meshes.
#include "BoxQuery.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "BulletConversions.h"
#include "OverlapTests.h"
#include "WorldEntry.h"

namespace engine::physics_detail {

namespace {

// Gathers the entries whose broadphase bounds meet the query's. Those bounds are coarse, so each
// find is only a candidate for the exact tests. Objects without a user pointer have no entry and
// are skipped.
struct Candidates : btBroadphaseAabbCallback {
    std::vector<WorldEntry*>* found = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* e = static_cast<WorldEntry*>(object->getUserPointer())) found->push_back(e);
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
        // The callback cannot end Bullet's walk over the triangles, so after the first hit the
        // rest are passed over cheaply.
        if (hit) return;
        hit = BoxOverlapsTriangle(box->half, box->ToBox(FromBt(triangle[0])), box->ToBox(FromBt(triangle[1])),
                                  box->ToBox(FromBt(triangle[2])));
    }
};

// The box's reach along the world (or a frame's) axes, a little more so that touching counts.
Vector3 Reach(const glm::mat3& axes, const Vector3& half) {
    // Summing the absolute axis parts gives the half size of the upright box around the turned
    // one. Half extents of 1 turned 45 degrees about y reach about 1.41 along x and z and 1 along
    // y, before the slop.
    const glm::mat3 absAxes(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
    return absAxes * half + Vector3(kTouchSlop);
}

// The point is inside if it lies on the same side of each face as the hull's centroid. Comparing
// with the centroid makes the winding of the triangles irrelevant. A point exactly on a face's
// plane is not ruled out by that face.
bool InsideHull(const ColliderShape& s, const Vector3& point) {
    for (std::size_t i = 0; i < s.indices.size(); i += 3) {
        const Vector3& a = s.vertices[s.indices[i]];
        const Vector3 n = glm::cross(s.vertices[s.indices[i + 1]] - a, s.vertices[s.indices[i + 2]] - a);
        const float inner = glm::dot(n, s.hullCentroid - a);
        const float p = glm::dot(n, point - a);
        if ((inner >= 0) != (p >= 0) && std::fabs(p) > 0) return false;
    }
    return true;
}

bool HullOverlaps(const ColliderShape& s, const BoxInFrame& box) {
    for (std::size_t i = 0; i < s.indices.size(); i += 3) {
        if (BoxOverlapsTriangle(box.half, box.ToBox(s.vertices[s.indices[i]]),
                                box.ToBox(s.vertices[s.indices[i + 1]]),
                                box.ToBox(s.vertices[s.indices[i + 2]]))) {
            return true;
        }
    }
    // A box wholly inside the hull touches none of its faces, so its centre decides. The opposite
    // case, a hull inside the box, has already been caught by the triangle tests.
    return InsideHull(s, box.center);
}

// Only the triangles near the box, through the mesh's own bounding volume tree.
bool TriangleMeshOverlaps(const ColliderShape& s, const BoxInFrame& box, const glm::mat3& axesInFrame) {
    const Vector3 reach = Reach(axesInFrame, box.half);
    TriangleProbe probe;
    probe.box = &box;
    // The cast holds only for shapes not built as hulls, which MeshOverlaps makes sure of. The
    // mesh counts as a surface here: a box enclosed by it without touching a triangle is no hit.
    static_cast<const btBvhTriangleMeshShape*>(s.shape.get())
        ->processAllTriangles(&probe, ToBt(box.center - reach), ToBt(box.center + reach));
    return probe.hit;
}

bool MeshOverlaps(const ColliderShape& s, const OrientedBox& query) {
    if (s.indices.empty()) return false;
    // The query is brought into the mesh's frame once, rather than moving each vertex into the
    // world. With an unrotated frame at (5, 0, 0), a query centre of (6, 0, 0) becomes (1, 0, 0).
    const Quaternion toFrame = glm::inverse(s.frameRotation);
    BoxInFrame box;
    box.center = toFrame * (query.center - s.framePosition);
    const glm::mat3 axesInFrame = glm::mat3_cast(toFrame) * query.axes;
    // The axes are perpendicular unit vectors, so the transpose is the inverse and takes frame
    // directions to box axes.
    box.toBox = glm::transpose(axesInFrame);
    box.half = query.half;
    return s.builtAsHull ? HullOverlaps(s, box) : TriangleMeshOverlaps(s, box, axesInFrame);
}

}  // namespace

// Adds to results without clearing it. A collider is added once for each of its shapes that the
// box overlaps.
void CollectOverlaps(btBroadphaseInterface& broadphase, const Vector3& center, const Vector3& halfExtents,
                     const Quaternion& orientation, std::vector<Collider*>& results) {
    OrientedBox query;
    query.center = center;
    // Only a unit quaternion gives a pure rotation; another length would distort the axes and the
    // tests built on them.
    query.axes = glm::mat3_cast(glm::normalize(orientation));
    // A negative half extent means the same box as its positive value.
    query.half = glm::abs(halfExtents);
    const Vector3 reach = Reach(query.axes, query.half);

    std::vector<WorldEntry*> found;
    Candidates candidates;
    candidates.found = &found;
    broadphase.aabbTest(ToBt(center - reach), ToBt(center + reach), candidates);
    // In the order the objects joined the world, whatever the broadphase's order.
    std::sort(found.begin(), found.end(),
              [](const WorldEntry* a, const WorldEntry* b) { return a->id < b->id; });
    for (WorldEntry* e : found) {
        for (const ColliderShape& s : e->shapes) {
            // The broadphase answered for the whole object, so each shape still needs its own
            // test: one may overlap while its neighbour does not.
            const bool hit = s.box ? BoxesOverlap(s.worldBox, query) : MeshOverlaps(s, query);
            if (hit) results.push_back(s.collider);
        }
    }
}

}  // namespace engine::physics_detail
