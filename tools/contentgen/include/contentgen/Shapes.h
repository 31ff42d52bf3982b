#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "contentgen/Mesh.h"
#include "contentgen/Outline.h"
#include "contentgen/RingStack.h"

namespace lather::contentgen {

// Building blocks for the props: every function returns a finished, closed mesh (normals and
// tangents computed) in sub-mesh 0 unless it says otherwise.
namespace shapes {

// One ring of a sweep: the outline moved `offset` along its outward normal (negative = inward), at
// height `y`. `crease` puts a hard edge across the ring.
struct ProfilePoint {
    float offset = 0;
    float y = 0;
    bool crease = false;
};

struct SweepCaps {
    RingStack::CapStyle bottom = RingStack::CapStyle::Flat;
    RingStack::CapStyle top = RingStack::CapStyle::Flat;
    int sideSubMesh = 0;
    int bottomSubMesh = 0;
    int topSubMesh = 0;
    // For Apex caps: the pole heights (on the axis through the outline's origin).
    float bottomApexY = 0;
    float topApexY = 0;
    // A profile that ends lower than it starts (up the outside, over a rim, down the inside of a
    // container) closes its last ring with a cap facing up as well.
    bool topFacesUp = true;
};

// Sweeps a convex outline through a profile that runs up the outside (solid on its left).
Mesh Sweep(const Outline& outline, const std::vector<ProfilePoint>& profile, int samples,
           const SweepCaps& caps = {}, float textureWorldSize = 1.0f);

// A flat-topped block of the outline's shape with rounded top and bottom edges.
Mesh RoundedSlab(const Outline& outline, float height, float bevel, int bevelSegments = 3, int samples = 64);

// A surface of revolution about y through (radius, y) points from the bottom pole (or base) to the
// top; a radius of 0 at either end makes a smooth pole.
Mesh Lathe(const std::vector<glm::vec2>& radiusHeight, int slices, bool creaseEveryRing = false);

Mesh Ellipsoid(const glm::vec3& radii, int slices = 24, int stacks = 14);

// A ring about the y axis.
Mesh Torus(float majorRadius, float minorRadius, int majorSegments = 32, int minorSegments = 12);

// A round tube of `radius` along a path in the x-y plane, with flat ends.
Mesh Tube(const std::vector<glm::vec2>& path, float radius, int sides = 12);

// Points of a cubic Bezier curve.
std::vector<glm::vec2> Bezier(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2,
                              const glm::vec2& p3, int segments);

// An open container: walls of `wallThickness` around the outline (its inside face is the outline
// moved outward by `gap`), a floor of `floorThickness`, a rounded rim. The cavity's floor is at y = 0.
Mesh Container(const Outline& cavity, float gap, float depth, float wallThickness, float floorThickness,
               int samples = 72);

// A polygon in (x, z), counter-clockwise, lofted through levels (scale about the origin, height):
// hard vertical edges at its corners, flat caps at both ends (concave polygons allowed). `smooth`
// shades it as one rounded surface instead (a finely sampled curve, a puffy shape).
struct LoftLevel {
    float scale = 1;
    float y = 0;
};
Mesh LoftPolygon(const std::vector<glm::vec2>& corners, const std::vector<LoftLevel>& levels,
                 float textureWorldSize = 1.0f, bool smooth = false);

// Star polygon with `points` tips, counter-clockwise, first tip toward +z.
std::vector<glm::vec2> StarCorners(int points, float outerRadius, float innerRadius);

// Appends `part`, placed by `transform`, into sub-mesh `subMesh` of `target` (all of the part's
// sub-meshes go there).
void AddPart(Mesh& target, Mesh part, const glm::mat4& transform, int subMesh);

glm::mat4 Place(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0),
                const glm::vec3& scale = glm::vec3(1));

}  // namespace shapes
}  // namespace lather::contentgen
