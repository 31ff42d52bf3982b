// Segment-plane intersection and the split of a triangle by a plane into at most two triangles a
// side, keeping the source winding.
#include "kerfline/Intersector.h"

#include <glm/geometric.hpp>

#include "kerfline/IntersectionResult.h"
#include "kerfline/Line.h"
#include "kerfline/Plane.h"
#include "kerfline/Triangle.h"

namespace Kerfline {
namespace {

// A new corner at a crossing point takes the source triangle's interpolated attributes.
struct CornerAttributes {
    glm::vec2 uv{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 tangent{0.0f};
};

CornerAttributes SourceCorner(const Triangle& tri, int corner) {
    switch (corner) {
        case 0:
            return {tri.uvA(), tri.normalA(), tri.tangentA()};
        case 1:
            return {tri.uvB(), tri.normalB(), tri.tangentB()};
        default:
            return {tri.uvC(), tri.normalC(), tri.tangentC()};
    }
}

CornerAttributes CrossingCorner(const Triangle& tri, glm::vec3 q) {
    CornerAttributes at;
    if (tri.hasUV()) {
        at.uv = tri.GenerateUV(q);
    }
    if (tri.hasNormal()) {
        at.normal = tri.GenerateNormal(q);
    }
    if (tri.hasTangent()) {
        at.tangent = tri.GenerateTangent(q);
    }
    return at;
}

// A corner of a new triangle: its position and where its attributes come from.
struct Corner {
    glm::vec3 position;
    CornerAttributes attributes;
};

Triangle Make(const Triangle& source, const Corner& a, const Corner& b, const Corner& c) {
    Triangle tri(a.position, b.position, c.position);
    if (source.hasUV()) {
        tri.SetUV(a.attributes.uv, b.attributes.uv, c.attributes.uv);
    }
    if (source.hasNormal()) {
        tri.SetNormal(a.attributes.normal, b.attributes.normal, c.attributes.normal);
    }
    if (source.hasTangent()) {
        tri.SetTangent(a.attributes.tangent, b.attributes.tangent, c.attributes.tangent);
    }
    return tri;
}

// Adds the first triangle to the hull of firstSide and the second to the other hull, upper first.
void AddPair(IntersectionResult& result, SideOfPlane firstSide, const Triangle& first, const Triangle& second) {
    if (firstSide == SideOfPlane::UP) {
        result.AddUpperHull(first).AddLowerHull(second);
    } else {
        result.AddUpperHull(second).AddLowerHull(first);
    }
}

void AddToSide(IntersectionResult& result, SideOfPlane side, const Triangle& tri) {
    if (side == SideOfPlane::UP) {
        result.AddUpperHull(tri);
    } else {
        result.AddLowerHull(tri);
    }
}

SideOfPlane Opposite(SideOfPlane side) { return side == SideOfPlane::UP ? SideOfPlane::DOWN : SideOfPlane::UP; }

}  // namespace

bool Intersector::Intersect(const Plane& pl, glm::vec3 a, glm::vec3 b, glm::vec3& q) {
    const glm::vec3 n = pl.normal();
    const glm::vec3 ab = b - a;
    const float t = (pl.dist() - glm::dot(n, a)) / glm::dot(n, ab);
    // Written so that a NaN t fails too.
    if (!(t >= -Epsilon && t <= 1.0f + Epsilon)) {
        q = glm::vec3(0.0f);
        return false;
    }
    q = a + ab * t;
    return true;
}

bool Intersector::Intersect(const Plane& pl, const Line& ln, glm::vec3& q) {
    return Intersect(pl, ln.positionA(), ln.positionB(), q);
}

void Intersector::Intersect(const Plane& pl, const Triangle& tri, IntersectionResult& result) {
    result.Clear();
    const glm::vec3 a = tri.positionA();
    const glm::vec3 b = tri.positionB();
    const glm::vec3 c = tri.positionC();
    const SideOfPlane sa = pl.SideOf(a);
    const SideOfPlane sb = pl.SideOf(b);
    const SideOfPlane sc = pl.SideOf(c);

    const int onCount = (sa == SideOfPlane::ON) + (sb == SideOfPlane::ON) + (sc == SideOfPlane::ON);
    if (onCount >= 2 || (sa == sb && sb == sc)) {
        return;
    }
    const Corner ca{a, SourceCorner(tri, 0)};
    const Corner cb{b, SourceCorner(tri, 1)};
    const Corner cc{c, SourceCorner(tri, 2)};
    auto crossing = [&tri](glm::vec3 q) { return Corner{q, CrossingCorner(tri, q)}; };
    glm::vec3 q;

    if (onCount == 1) {
        // Cases A to C: the corner on the plane and one crossing on the opposite edge.
        if (sa == SideOfPlane::ON) {
            if (sb == sc || !Intersect(pl, b, c, q)) {
                return;
            }
            result.AddIntersectionPoint(q);
            result.AddIntersectionPoint(a);
            const Corner cq = crossing(q);
            AddPair(result, sb, Make(tri, ca, cb, cq), Make(tri, ca, cq, cc));
        } else if (sb == SideOfPlane::ON) {
            if (sa == sc || !Intersect(pl, a, c, q)) {
                return;
            }
            result.AddIntersectionPoint(q);
            result.AddIntersectionPoint(b);
            const Corner cq = crossing(q);
            AddPair(result, sa, Make(tri, ca, cb, cq), Make(tri, cq, cb, cc));
        } else {
            if (sa == sb || !Intersect(pl, a, b, q)) {
                return;
            }
            result.AddIntersectionPoint(q);
            result.AddIntersectionPoint(c);
            const Corner cq = crossing(q);
            AddPair(result, sa, Make(tri, ca, cq, cc), Make(tri, cq, cb, cc));
        }
        return;
    }

    // Cases D1 to D3: no corner on the plane.
    glm::vec3 q1;
    glm::vec3 q2;
    if (sa != sb && Intersect(pl, a, b, q1)) {
        result.AddIntersectionPoint(q1);
        if (sa == sc) {
            // D1: b alone.
            if (!Intersect(pl, b, c, q2)) {
                return;
            }
            result.AddIntersectionPoint(q2);
            const Corner c1 = crossing(q1);
            const Corner c2 = crossing(q2);
            AddToSide(result, sa, Make(tri, ca, c1, c2));
            AddToSide(result, sa, Make(tri, ca, c2, cc));
            AddToSide(result, Opposite(sa), Make(tri, c1, cb, c2));
        } else {
            // D2: a alone.
            if (!Intersect(pl, a, c, q2)) {
                return;
            }
            result.AddIntersectionPoint(q2);
            const Corner c1 = crossing(q1);
            const Corner c2 = crossing(q2);
            AddToSide(result, sa, Make(tri, ca, c1, c2));
            AddToSide(result, Opposite(sa), Make(tri, c1, cb, cc));
            AddToSide(result, Opposite(sa), Make(tri, c2, c1, cc));
        }
        return;
    }

    // D3: c alone, also the fallback when the a→b crossing was missed.
    if (!Intersect(pl, c, a, q1) || !Intersect(pl, c, b, q2)) {
        return;
    }
    result.AddIntersectionPoint(q1);
    result.AddIntersectionPoint(q2);
    const Corner c1 = crossing(q1);
    const Corner c2 = crossing(q2);
    AddToSide(result, sa, Make(tri, ca, c2, c1));
    AddToSide(result, sa, Make(tri, ca, cb, c2));
    AddToSide(result, Opposite(sa), Make(tri, c1, c2, cc));
}

}  // namespace Kerfline
