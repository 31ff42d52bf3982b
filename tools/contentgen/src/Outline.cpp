/*
 * Describes closed 2D shapes as a chain of arcs and lines or a single ellipse, and answers for a
 * fraction of the way round with a point and an outward normal. The factories build the pieces and
 * then call Finalize, which measures them and the bounds; At relies on those lengths. Shapes must
 * run counter-clockwise in x and z, since the normal of a line is taken from the right of its
 * direction.
 */
#include "contentgen/Outline.h"

#include <algorithm>
#include <cmath>

namespace lather::contentgen {

namespace {

constexpr float kTwoPi = 6.28318530718f;

glm::vec2 Dir(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace

// Circles must come in counter-clockwise order with distinct centres, because the distance between
// neighbours is a divisor.
Outline Outline::CircleHull(const std::vector<Circle>& circles) {
    Outline o;
    const size_t n = circles.size();
    if (n == 1) {
        Piece p;
        p.arc = true;
        p.centre = circles[0].centre;
        p.radius = circles[0].radius;
        p.angle0 = 0;
        p.angle1 = kTwoPi;
        o.pieces_.push_back(p);
        o.Finalize();
        return o;
    }
    // Outer tangent normal between consecutive circles: n . (cb - ca) = ra - rb, on the outer side.
    std::vector<glm::vec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
        const Circle& a = circles[i];
        const Circle& b = circles[(i + 1) % n];
        const glm::vec2 d = b.centre - a.centre;
        const float len = glm::length(d);
        const glm::vec2 e = d / len;
        const glm::vec2 right(e.y, -e.x);
        // Radii 0.5 and 0.2 with centres 1 apart give alpha 0.3 and beta 0.954: the normal leans
        // toward the smaller circle. The clamp below keeps the root real when one circle contains
        // the other.
        const float alpha = (a.radius - b.radius) / len;
        const float beta = std::sqrt(std::max(0.0f, 1.0f - alpha * alpha));
        normals[i] = alpha * e + beta * right;
    }
    for (size_t i = 0; i < n; ++i) {
        const Circle& c = circles[i];
        const glm::vec2 nIn = normals[(i + n - 1) % n];
        const glm::vec2 nOut = normals[i];
        Piece arc;
        arc.arc = true;
        arc.centre = c.centre;
        arc.radius = c.radius;
        arc.angle0 = std::atan2(nIn.y, nIn.x);
        // atan2 returns angles up to half a turn either way, so an end below the start gains whole
        // turns: from 170 to -100 degrees becomes 170 to 260, a sweep of 90.
        arc.angle1 = std::atan2(nOut.y, nOut.x);
        while (arc.angle1 < arc.angle0) arc.angle1 += kTwoPi;
        o.pieces_.push_back(arc);
        const Circle& next = circles[(i + 1) % n];
        Piece line;
        line.from = c.centre + c.radius * nOut;
        line.to = next.centre + next.radius * nOut;
        o.pieces_.push_back(line);
    }
    o.Finalize();
    return o;
}

Outline Outline::Ellipse(float radiusX, float radiusZ) {
    Outline o;
    Piece p;
    p.ellipse = true;
    p.radii = {radiusX, radiusZ};
    o.pieces_.push_back(p);
    o.Finalize();
    return o;
}

// r has to stay below both half extents; at equality two centres meet and CircleHull divides by
// zero.
Outline Outline::RoundedRect(float halfX, float halfZ, float r) {
    return CircleHull({{{halfX - r, -halfZ + r}, r},
                       {{halfX - r, halfZ - r}, r},
                       {{-halfX + r, halfZ - r}, r},
                       {{-halfX + r, -halfZ + r}, r}});
}

Outline Outline::RoundedPolygon(int sides, float circumRadius, float cornerRadius, float startAngle) {
    std::vector<Circle> circles;
    // The rounded corners still reach the circumradius.
    for (int i = 0; i < sides; ++i) {
        const float a = startAngle + kTwoPi * i / sides;
        circles.push_back({Dir(a) * (circumRadius - cornerRadius), cornerRadius});
    }
    return CircleHull(circles);
}

Outline Outline::Polygon(std::vector<glm::vec2> corners) {
    Outline o;
    o.corners_ = std::move(corners);
    for (size_t i = 0; i < o.corners_.size(); ++i) {
        Piece line;
        line.from = o.corners_[i];
        line.to = o.corners_[(i + 1) % o.corners_.size()];
        o.pieces_.push_back(line);
    }
    o.Finalize();
    return o;
}

void Outline::Finalize() {
    perimeter_ = 0;
    for (Piece& p : pieces_) {
        if (p.ellipse) {
            const float a = p.radii.x, b = p.radii.y;
            // Ramanujan's approximation of the ellipse's perimeter; equal radii make h zero and
            // give 2 pi r.
            const float h = (a - b) * (a - b) / ((a + b) * (a + b));
            p.length = 3.14159265f * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
        } else if (p.arc) {
            p.length = p.radius * (p.angle1 - p.angle0);
        } else {
            p.length = glm::length(p.to - p.from);
        }
        perimeter_ += p.length;
    }
    min_ = glm::vec2(1e30f);
    max_ = glm::vec2(-1e30f);
    // Lengths and perimeter are complete here, as At needs them. Samples can miss an extreme, so
    // corners and ellipse radii are added exactly below.
    for (int i = 0; i < 2048; ++i) {
        const glm::vec2 q = At(i / 2048.0f).point;
        min_ = glm::min(min_, q);
        max_ = glm::max(max_, q);
    }
    for (const Piece& p : pieces_) {
        if (p.arc) {  // exact extremes of the arcs
            for (int k = 0; k < 4; ++k) {
                float a = k * kTwoPi / 4;
                while (a < p.angle0) a += kTwoPi;
                if (a <= p.angle1) {
                    min_ = glm::min(min_, p.centre + p.radius * Dir(a));
                    max_ = glm::max(max_, p.centre + p.radius * Dir(a));
                }
            }
        } else if (p.ellipse) {
            min_ = -p.radii;
            max_ = p.radii;
        }
    }
    for (const glm::vec2& c : corners_) {
        min_ = glm::min(min_, c);
        max_ = glm::max(max_, c);
    }
}

float Outline::MinCurvatureRadius() const {
    float r = 1e30f;
    for (const Piece& p : pieces_) {
        if (p.arc) r = std::min(r, p.radius);
        // An ellipse bends tightest at the ends of its longer axis: radii 2 and 1 give 4 and 0.5,
        // so 0.5 counts. A sharp corner makes the result 0.
        if (p.ellipse)
            r = std::min(r, std::min(p.radii.x * p.radii.x / p.radii.y, p.radii.y * p.radii.y / p.radii.x));
    }
    return corners_.empty() ? r : 0.0f;
}

Outline::Sample Outline::At(float t) const {
    t -= std::floor(t);
    float s = t * perimeter_;
    for (const Piece& p : pieces_) {
        // The last piece takes whatever distance rounding leaves over, so only an outline without
        // pieces reaches the fallback after the loop.
        if (s <= p.length || &p == &pieces_.back()) {
            const float u = p.length > 0 ? std::clamp(s / p.length, 0.0f, 1.0f) : 0.0f;
            if (p.ellipse) {
                // u drives the parametric angle, so equal steps of t are not equal distances along
                // an ellipse with unequal radii.
                const float a = kTwoPi * u;
                const glm::vec2 q(p.radii.x * std::cos(a), p.radii.y * std::sin(a));
                const glm::vec2 n =
                    glm::normalize(glm::vec2(q.x / (p.radii.x * p.radii.x), q.y / (p.radii.y * p.radii.y)));
                return {q, n};
            }
            if (p.arc) {
                const float a = p.angle0 + (p.angle1 - p.angle0) * u;
                return {p.centre + p.radius * Dir(a), Dir(a)};
            }
            const glm::vec2 d = glm::normalize(p.to - p.from);
            return {p.from + (p.to - p.from) * u, glm::vec2(d.y, -d.x)};
        }
        s -= p.length;
    }
    return {glm::vec2(0), glm::vec2(1, 0)};
}

Outline Outline::Centred() const {
    const glm::vec2 c = (min_ + max_) * 0.5f;
    // Moving changes no length, so Finalize need not run again. An ellipse has symmetric bounds,
    // which makes c zero, and its radii can stay as they are.
    Outline o = *this;
    for (Piece& p : o.pieces_) {
        p.centre -= c;
        p.from -= c;
        p.to -= c;
    }
    for (glm::vec2& corner : o.corners_) corner -= c;
    o.min_ -= c;
    o.max_ -= c;
    return o;
}

}  // namespace lather::contentgen
