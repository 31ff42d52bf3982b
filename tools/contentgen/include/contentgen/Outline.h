#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace lather::contentgen {

// A closed 2D outline in the (x, z) plane, traversed so that (tangent.y, -tangent.x) points outward
// (counter-clockwise with x = cos a, z = sin a). Smooth outlines are sampled at any parameter
// t in [0, 1) by arc length; polygon outlines have explicit corners.
class Outline {
public:
    struct Circle {
        glm::vec2 centre;
        float radius;
    };
    struct Sample {
        glm::vec2 point;
        glm::vec2 normal;  // outward unit normal
    };

    // Convex hull of circles given in counter-clockwise order, every one on the hull: rounded
    // rectangles, rounded polygons, capsules, shields. One circle gives a circle.
    static Outline CircleHull(const std::vector<Circle>& circles);
    static Outline Ellipse(float radiusX, float radiusZ);
    static Outline RoundedRect(float halfX, float halfZ, float cornerRadius);
    static Outline RoundedPolygon(int sides, float circumRadius, float cornerRadius, float startAngle);
    // Hard-cornered polygon, counter-clockwise (stars, hearts, gems).
    static Outline Polygon(std::vector<glm::vec2> corners);

    const std::vector<glm::vec2>& Corners() const { return corners_; }

    Sample At(float t) const;
    float Perimeter() const { return perimeter_; }
    // Smallest radius of curvature: insetting by more than this folds the outline over itself.
    float MinCurvatureRadius() const;
    // Bounds of the outline, and a copy moved so that their centre is the origin.
    glm::vec2 Min() const { return min_; }
    glm::vec2 Max() const { return max_; }
    Outline Centred() const;

private:
    struct Piece {
        bool arc = false;
        glm::vec2 centre{0}, from{0}, to{0};
        float radius = 0, angle0 = 0, angle1 = 0, length = 0;
        bool ellipse = false;  // a whole ellipse about the origin, sampled by parameter angle
        glm::vec2 radii{0};
    };
    void Finalize();

    std::vector<Piece> pieces_;
    std::vector<glm::vec2> corners_;
    float perimeter_ = 0;
    glm::vec2 min_{0}, max_{0};
};

}  // namespace lather::contentgen
