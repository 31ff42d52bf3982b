// Segment-plane intersection and the split of a triangle by a plane into at most two triangles a
// side, keeping the source winding.
#include "kerfline/Intersector.h"

#include <glm/geometric.hpp>

#include "TriangleSplit.h"
#include "kerfline/IntersectionResult.h"
#include "kerfline/Line.h"
#include "kerfline/Plane.h"
#include "kerfline/Triangle.h"

namespace Kerfline {
namespace {

// Files the split into the result's slots.
struct ResultSink {
    IntersectionResult& result;
    detail::AttributeFlags flags;

    void Point(glm::vec3 q) { result.AddIntersectionPoint(q); }
    void Upper(const detail::SplitCorner& a, const detail::SplitCorner& b, const detail::SplitCorner& c) {
        result.AddUpperHull(detail::MakeTriangle(flags, a, b, c));
    }
    void Lower(const detail::SplitCorner& a, const detail::SplitCorner& b, const detail::SplitCorner& c) {
        result.AddLowerHull(detail::MakeTriangle(flags, a, b, c));
    }
};

}  // namespace

bool Intersector::Intersect(const Plane& pl, glm::vec3 a, glm::vec3 b, glm::vec3& q) {
    return detail::SegmentCrossing(pl, a, b, q);
}

bool Intersector::Intersect(const Plane& pl, const Line& ln, glm::vec3& q) {
    return Intersect(pl, ln.positionA(), ln.positionB(), q);
}

void Intersector::Intersect(const Plane& pl, const Triangle& tri, IntersectionResult& result) {
    result.Clear();
    const detail::AttributeFlags flags{tri.hasUV(), tri.hasNormal(), tri.hasTangent()};
    ResultSink sink{result, flags};
    detail::SplitTriangle(pl, detail::CornerA(tri), detail::CornerB(tri), detail::CornerC(tri), flags,
                          pl.SideOf(tri.positionA()), pl.SideOf(tri.positionB()), pl.SideOf(tri.positionC()),
                          sink);
}

}  // namespace Kerfline
