#pragma once

#include <glm/vec3.hpp>

namespace Kerfline {

class Plane;
class Line;
class Triangle;
class IntersectionResult;

class Intersector {
public:
    // Plane tolerance of the side test, in units of normal · point.
    static constexpr float Epsilon = 0.0001f;

    // Segment a→b against the plane; t is measured from a and may overshoot [0, 1] by Epsilon.
    // On a miss q is the zero vector.
    static bool Intersect(const Plane& pl, glm::vec3 a, glm::vec3 b, glm::vec3& q);
    static bool Intersect(const Plane& pl, const Line& ln, glm::vec3& q);

    // Twice the signed area of the 2D triangle.
    static float TriArea2D(float x1, float y1, float x2, float y2, float x3, float y3) {
        return (x1 - x2) * (y2 - y3) - (x2 - x3) * (y1 - y2);
    }

    // Splits tri into the triangles above and below the plane plus the crossing points.
    static void Intersect(const Plane& pl, const Triangle& tri, IntersectionResult& result);
};

}  // namespace Kerfline
