#pragma once

// The split of one triangle by a plane, cases A to D3, written once for two receivers: the
// IntersectionResult that Intersector::Intersect fills, and the slicer, which files the pieces
// straight into its side lists without going through the result's slots.
//
// A receiver (Sink) has Point(q), called for each crossing point in order, and Upper(source, a, b, c)
// and Lower(source, a, b, c), called for each new triangle in adding order with its three corners.
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "BarycentricFrame.h"
#include "kerfline/Plane.h"
#include "kerfline/SideOfPlane.h"
#include "kerfline/Triangle.h"

namespace Kerfline::detail {

// Segment a→b against the plane; t is measured from a and may overshoot [0, 1] by Epsilon.
inline bool SegmentCrossing(const Plane& pl, glm::vec3 a, glm::vec3 b, glm::vec3& q) {
    const glm::vec3 n = pl.normal();
    const glm::vec3 ab = b - a;
    const float t = (pl.dist() - glm::dot(n, a)) / glm::dot(n, ab);
    // Written so that a NaN t fails too.
    if (!(t >= -Intersector::Epsilon && t <= 1.0f + Intersector::Epsilon)) {
        q = glm::vec3(0.0f);
        return false;
    }
    q = a + ab * t;
    return true;
}

// What a corner of a new triangle carries; zero for attributes the source lacks.
struct CornerAttributes {
    glm::vec2 uv{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 tangent{0.0f};
};

// A corner of a new triangle: its position and its attributes.
struct SplitCorner {
    glm::vec3 position;
    CornerAttributes attributes;
};

// A new triangle with the source's attribute flags.
inline void SetCorners(Triangle& tri, const Triangle& source, const SplitCorner& a, const SplitCorner& b,
                       const SplitCorner& c) {
    if (source.hasUV()) {
        tri.SetUV(a.attributes.uv, b.attributes.uv, c.attributes.uv);
    }
    if (source.hasNormal()) {
        tri.SetNormal(a.attributes.normal, b.attributes.normal, c.attributes.normal);
    }
    if (source.hasTangent()) {
        tri.SetTangent(a.attributes.tangent, b.attributes.tangent, c.attributes.tangent);
    }
}

inline Triangle MakeTriangle(const Triangle& source, const SplitCorner& a, const SplitCorner& b,
                             const SplitCorner& c) {
    Triangle tri(a.position, b.position, c.position);
    SetCorners(tri, source, a, b, c);
    return tri;
}

// The source's interpolated attributes at crossing points: the same sums as GenerateUV,
// GenerateNormal and GenerateTangent, with the weights of a point found once for all three and the
// triangle's part of the weighing set up once for both crossings.
class CrossingInterpolator {
public:
    explicit CrossingInterpolator(const Triangle& tri)
        : m_tri(tri), m_frame(tri.positionA(), tri.positionB(), tri.positionC()) {}

    SplitCorner At(glm::vec3 q) const {
        SplitCorner corner{q, {}};
        if (!m_tri.hasUV() && !m_tri.hasNormal() && !m_tri.hasTangent()) {
            return corner;
        }
        const glm::vec3 w = m_frame.Weights(q);
        CornerAttributes& at = corner.attributes;
        if (m_tri.hasUV()) {
            at.uv = w.x * m_tri.uvA() + w.y * m_tri.uvB() + w.z * m_tri.uvC();
        }
        if (m_tri.hasNormal()) {
            at.normal = w.x * m_tri.normalA() + w.y * m_tri.normalB() + w.z * m_tri.normalC();
        }
        if (m_tri.hasTangent()) {
            at.tangent = w.x * m_tri.tangentA() + w.y * m_tri.tangentB() + w.z * m_tri.tangentC();
        }
        return corner;
    }

private:
    const Triangle& m_tri;
    BarycentricFrame m_frame;
};

// Adds the first triangle to the hull of firstSide and the second to the other hull, upper first.
template <class Sink>
void AddPair(Sink& sink, SideOfPlane firstSide, const Triangle& source, const SplitCorner& a1, const SplitCorner& b1,
             const SplitCorner& c1, const SplitCorner& a2, const SplitCorner& b2, const SplitCorner& c2) {
    if (firstSide == SideOfPlane::UP) {
        sink.Upper(source, a1, b1, c1);
        sink.Lower(source, a2, b2, c2);
    } else {
        sink.Upper(source, a2, b2, c2);
        sink.Lower(source, a1, b1, c1);
    }
}

template <class Sink>
void AddToSide(Sink& sink, SideOfPlane side, const Triangle& source, const SplitCorner& a, const SplitCorner& b,
               const SplitCorner& c) {
    if (side == SideOfPlane::UP) {
        sink.Upper(source, a, b, c);
    } else {
        sink.Lower(source, a, b, c);
    }
}

inline SideOfPlane Opposite(SideOfPlane side) { return side == SideOfPlane::UP ? SideOfPlane::DOWN : SideOfPlane::UP; }

// sa, sb and sc are the sides of the corners a, b and c by the plane's side test.
template <class Sink>
void SplitTriangle(const Plane& pl, const Triangle& tri, SideOfPlane sa, SideOfPlane sb, SideOfPlane sc, Sink& sink) {
    const int onCount = (sa == SideOfPlane::ON) + (sb == SideOfPlane::ON) + (sc == SideOfPlane::ON);
    if (onCount >= 2 || (sa == sb && sb == sc)) {
        return;
    }
    const glm::vec3 a = tri.positionA();
    const glm::vec3 b = tri.positionB();
    const glm::vec3 c = tri.positionC();
    const SplitCorner ca{a, {tri.uvA(), tri.normalA(), tri.tangentA()}};
    const SplitCorner cb{b, {tri.uvB(), tri.normalB(), tri.tangentB()}};
    const SplitCorner cc{c, {tri.uvC(), tri.normalC(), tri.tangentC()}};
    glm::vec3 q;

    if (onCount == 1) {
        // Cases A to C: the corner on the plane and one crossing on the opposite edge.
        if (sa == SideOfPlane::ON) {
            if (sb == sc || !SegmentCrossing(pl, b, c, q)) {
                return;
            }
            sink.Point(q);
            sink.Point(a);
            const SplitCorner cq = CrossingInterpolator(tri).At(q);
            AddPair(sink, sb, tri, ca, cb, cq, ca, cq, cc);
        } else if (sb == SideOfPlane::ON) {
            if (sa == sc || !SegmentCrossing(pl, a, c, q)) {
                return;
            }
            sink.Point(q);
            sink.Point(b);
            const SplitCorner cq = CrossingInterpolator(tri).At(q);
            AddPair(sink, sa, tri, ca, cb, cq, cq, cb, cc);
        } else {
            if (sa == sb || !SegmentCrossing(pl, a, b, q)) {
                return;
            }
            sink.Point(q);
            sink.Point(c);
            const SplitCorner cq = CrossingInterpolator(tri).At(q);
            AddPair(sink, sa, tri, ca, cq, cc, cq, cb, cc);
        }
        return;
    }

    // Cases D1 to D3: no corner on the plane.
    glm::vec3 q1;
    glm::vec3 q2;
    if (sa != sb && SegmentCrossing(pl, a, b, q1)) {
        sink.Point(q1);
        if (sa == sc) {
            // D1: b alone.
            if (!SegmentCrossing(pl, b, c, q2)) {
                return;
            }
            sink.Point(q2);
            const CrossingInterpolator crossing(tri);
            const SplitCorner c1 = crossing.At(q1);
            const SplitCorner c2 = crossing.At(q2);
            AddToSide(sink, sa, tri, ca, c1, c2);
            AddToSide(sink, sa, tri, ca, c2, cc);
            AddToSide(sink, Opposite(sa), tri, c1, cb, c2);
        } else {
            // D2: a alone.
            if (!SegmentCrossing(pl, a, c, q2)) {
                return;
            }
            sink.Point(q2);
            const CrossingInterpolator crossing(tri);
            const SplitCorner c1 = crossing.At(q1);
            const SplitCorner c2 = crossing.At(q2);
            AddToSide(sink, sa, tri, ca, c1, c2);
            AddToSide(sink, Opposite(sa), tri, c1, cb, cc);
            AddToSide(sink, Opposite(sa), tri, c2, c1, cc);
        }
        return;
    }

    // D3: c alone, also the fallback when the a→b crossing was missed.
    if (!SegmentCrossing(pl, c, a, q1) || !SegmentCrossing(pl, c, b, q2)) {
        return;
    }
    sink.Point(q1);
    sink.Point(q2);
    const CrossingInterpolator crossing(tri);
    const SplitCorner c1 = crossing.At(q1);
    const SplitCorner c2 = crossing.At(q2);
    AddToSide(sink, sa, tri, ca, c2, c1);
    AddToSide(sink, sa, tri, ca, cb, c2);
    AddToSide(sink, Opposite(sa), tri, c1, c2, cc);
}

}  // namespace Kerfline::detail
