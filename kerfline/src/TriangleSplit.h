#pragma once

// The split of one triangle by a plane, cases A to D3, written once for two receivers: the
// IntersectionResult that Intersector::Intersect fills, and the slicer, which files the pieces
// straight into its side lists without going through the result's slots.
//
// A receiver (Sink) has Point(q), called for each crossing point in order, and Upper(a, b, c) and
// Lower(a, b, c), called for each new triangle in adding order with its three corners.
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

// A corner of a triangle: its position and its attributes.
struct SplitCorner {
    glm::vec3 position{0.0f};
    CornerAttributes attributes;
};

// Which attributes the source triangle carries; its pieces carry the same.
struct AttributeFlags {
    bool uv = false;
    bool normal = false;
    bool tangent = false;
};

inline SplitCorner CornerA(const Triangle& tri) {
    return {tri.positionA(), {tri.uvA(), tri.normalA(), tri.tangentA()}};
}
inline SplitCorner CornerB(const Triangle& tri) {
    return {tri.positionB(), {tri.uvB(), tri.normalB(), tri.tangentB()}};
}
inline SplitCorner CornerC(const Triangle& tri) {
    return {tri.positionC(), {tri.uvC(), tri.normalC(), tri.tangentC()}};
}

// A new triangle with the source's attribute flags.
inline Triangle MakeTriangle(AttributeFlags flags, const SplitCorner& a, const SplitCorner& b,
                             const SplitCorner& c) {
    Triangle tri(a.position, b.position, c.position);
    if (flags.uv) {
        tri.SetUV(a.attributes.uv, b.attributes.uv, c.attributes.uv);
    }
    if (flags.normal) {
        tri.SetNormal(a.attributes.normal, b.attributes.normal, c.attributes.normal);
    }
    if (flags.tangent) {
        tri.SetTangent(a.attributes.tangent, b.attributes.tangent, c.attributes.tangent);
    }
    return tri;
}

// The source's interpolated attributes at crossing points: the same sums as GenerateUV,
// GenerateNormal and GenerateTangent, with the weights of a point found once for all three and the
// triangle's part of the weighing set up once for both crossings.
class CrossingInterpolator {
public:
    CrossingInterpolator(const SplitCorner& a, const SplitCorner& b, const SplitCorner& c,
                         AttributeFlags flags)
        : m_a(a), m_b(b), m_c(c), m_flags(flags), m_frame(a.position, b.position, c.position) {}

    SplitCorner At(glm::vec3 q) const {
        SplitCorner corner{q, {}};
        if (!m_flags.uv && !m_flags.normal && !m_flags.tangent) {
            return corner;
        }
        const glm::vec3 w = m_frame.Weights(q);
        CornerAttributes& at = corner.attributes;
        if (m_flags.uv) {
            at.uv = w.x * m_a.attributes.uv + w.y * m_b.attributes.uv + w.z * m_c.attributes.uv;
        }
        if (m_flags.normal) {
            at.normal =
                w.x * m_a.attributes.normal + w.y * m_b.attributes.normal + w.z * m_c.attributes.normal;
        }
        if (m_flags.tangent) {
            at.tangent =
                w.x * m_a.attributes.tangent + w.y * m_b.attributes.tangent + w.z * m_c.attributes.tangent;
        }
        return corner;
    }

private:
    const SplitCorner& m_a;
    const SplitCorner& m_b;
    const SplitCorner& m_c;
    AttributeFlags m_flags;
    BarycentricFrame m_frame;
};

// Adds the first triangle to the hull of firstSide and the second to the other hull, upper first.
// Inlined on purpose, like AddToSide: as calls they cost a split about as much as its arithmetic.
template <class Sink>
[[gnu::always_inline]] inline void AddPair(Sink& sink, SideOfPlane firstSide, const SplitCorner& a1,
                                           const SplitCorner& b1, const SplitCorner& c1,
                                           const SplitCorner& a2, const SplitCorner& b2,
                                           const SplitCorner& c2) {
    if (firstSide == SideOfPlane::UP) {
        sink.Upper(a1, b1, c1);
        sink.Lower(a2, b2, c2);
    } else {
        sink.Upper(a2, b2, c2);
        sink.Lower(a1, b1, c1);
    }
}

template <class Sink>
[[gnu::always_inline]] inline void AddToSide(Sink& sink, SideOfPlane side, const SplitCorner& a,
                                             const SplitCorner& b, const SplitCorner& c) {
    if (side == SideOfPlane::UP) {
        sink.Upper(a, b, c);
    } else {
        sink.Lower(a, b, c);
    }
}

inline SideOfPlane Opposite(SideOfPlane side) {
    return side == SideOfPlane::UP ? SideOfPlane::DOWN : SideOfPlane::UP;
}

// Splits the triangle (ca, cb, cc), whose corners are on the sides sa, sb and sc by the plane's side
// test and which carries the attributes in flags.
template <class Sink>
void SplitTriangle(const Plane& pl, const SplitCorner& ca, const SplitCorner& cb, const SplitCorner& cc,
                   AttributeFlags flags, SideOfPlane sa, SideOfPlane sb, SideOfPlane sc, Sink& sink) {
    const int onCount = (sa == SideOfPlane::ON) + (sb == SideOfPlane::ON) + (sc == SideOfPlane::ON);
    if (onCount >= 2 || (sa == sb && sb == sc)) {
        return;
    }
    const glm::vec3 a = ca.position;
    const glm::vec3 b = cb.position;
    const glm::vec3 c = cc.position;
    glm::vec3 q;

    if (onCount == 1) {
        // Cases A to C: the corner on the plane and one crossing on the opposite edge.
        if (sa == SideOfPlane::ON) {
            if (sb == sc || !SegmentCrossing(pl, b, c, q)) {
                return;
            }
            sink.Point(q);
            sink.Point(a);
            const SplitCorner cq = CrossingInterpolator(ca, cb, cc, flags).At(q);
            AddPair(sink, sb, ca, cb, cq, ca, cq, cc);
        } else if (sb == SideOfPlane::ON) {
            if (sa == sc || !SegmentCrossing(pl, a, c, q)) {
                return;
            }
            sink.Point(q);
            sink.Point(b);
            const SplitCorner cq = CrossingInterpolator(ca, cb, cc, flags).At(q);
            AddPair(sink, sa, ca, cb, cq, cq, cb, cc);
        } else {
            if (sa == sb || !SegmentCrossing(pl, a, b, q)) {
                return;
            }
            sink.Point(q);
            sink.Point(c);
            const SplitCorner cq = CrossingInterpolator(ca, cb, cc, flags).At(q);
            AddPair(sink, sa, ca, cq, cc, cq, cb, cc);
        }
        return;
    }

    // Cases D1 to D3: no corner on the plane.
    glm::vec3 q1;
    glm::vec3 q2;
    if (sa != sb && SegmentCrossing(pl, a, b, q1)) {
        sink.Point(q1);
        // D1: b alone, so the second crossing is on b→c; D2: a alone, on a→c.
        const bool bAlone = sa == sc;
        if (!SegmentCrossing(pl, bAlone ? b : a, c, q2)) {
            return;
        }
        sink.Point(q2);
        const CrossingInterpolator crossing(ca, cb, cc, flags);
        const SplitCorner c1 = crossing.At(q1);
        const SplitCorner c2 = crossing.At(q2);
        AddToSide(sink, sa, ca, c1, c2);
        if (bAlone) {
            AddToSide(sink, sa, ca, c2, cc);
            AddToSide(sink, Opposite(sa), c1, cb, c2);
        } else {
            AddToSide(sink, Opposite(sa), c1, cb, cc);
            AddToSide(sink, Opposite(sa), c2, c1, cc);
        }
        return;
    }

    // D3: c alone, also the fallback when the a→b crossing was missed.
    if (!SegmentCrossing(pl, c, a, q1) || !SegmentCrossing(pl, c, b, q2)) {
        return;
    }
    sink.Point(q1);
    sink.Point(q2);
    const CrossingInterpolator crossing(ca, cb, cc, flags);
    const SplitCorner c1 = crossing.At(q1);
    const SplitCorner c2 = crossing.At(q2);
    AddToSide(sink, sa, ca, c2, c1);
    AddToSide(sink, sa, ca, cb, c2);
    AddToSide(sink, Opposite(sa), c1, c2, cc);
}

}  // namespace Kerfline::detail
