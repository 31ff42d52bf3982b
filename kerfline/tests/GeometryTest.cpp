// Planes, segments, barycentric weights, tangents and texture regions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "kerfline/Intersector.h"
#include "kerfline/Line.h"
#include "kerfline/Plane.h"
#include "kerfline/TextureRegion.h"
#include "kerfline/TextureRegionExtension.h"
#include "kerfline/Triangle.h"

namespace {

using namespace Kerfline;

// One row of the side test: a height over the plane y = 0 and the side expected there. The normal
// has length 1, so the height is also the signed distance that is compared with the tolerance.
struct SideCase {
    float height;
    SideOfPlane expected;
};

TEST(Plane, SideTestHasABandOfTheTolerance) {
    const Plane ground(glm::vec3(0.0f), glm::vec3(0, 1, 0));
    // The band includes its ends: ±0.0001 is still ON, while ±0.00011 has left it. A NaN height
    // compares false against either bound, and the last row pins that it counts as ON rather than
    // as UP or DOWN.
    const SideCase cases[] = {
        {0.0f, SideOfPlane::ON},      {0.00005f, SideOfPlane::ON},  {-0.0001f, SideOfPlane::ON},
        {0.0001f, SideOfPlane::ON},   {0.00011f, SideOfPlane::UP},  {-0.00011f, SideOfPlane::DOWN},
        {5.0f, SideOfPlane::UP},      {-5.0f, SideOfPlane::DOWN},
        {std::numeric_limits<float>::quiet_NaN(), SideOfPlane::ON},
    };
    for (const SideCase& c : cases) {
        // x and z are nonzero on purpose: with the normal (0, 1, 0) they must not affect the side.
        EXPECT_EQ(ground.SideOf({3.0f, c.height, -2.0f}), c.expected) << "height " << c.height;
    }
}

TEST(Plane, NormalIsKeptAsGivenSoTheBandScalesWithIt) {
    const Plane steep(glm::vec3(0, 1, 0), glm::vec3(0, 10, 0));
    EXPECT_EQ(steep.normal(), glm::vec3(0, 10, 0));
    // The distance is normal · point, here 10 · 1, and not the plane's distance of 1 from the
    // origin. The two agree only for a unit normal.
    EXPECT_FLOAT_EQ(steep.dist(), 10.0f);
    // 0.00002 above the plane is 0.0002 in units of normal · point.
    EXPECT_EQ(steep.SideOf({0, 1.00002f, 0}), SideOfPlane::UP);
    // This constructor takes the normal and the distance directly. For (7, 7, 2) normal · point is
    // 2 · 2 = 4, equal to the given distance, so the point is ON whatever its x and y.
    const Plane given(glm::vec3(0, 0, 2), 4.0f);
    EXPECT_EQ(given.SideOf({7, 7, 2}), SideOfPlane::ON);
}

TEST(Plane, ThroughThreePoints) {
    const glm::vec3 a(1, 2, 3), b(4, 0, 1), c(-2, 5, 0);
    const Plane pl(a, b, c);
    // Unlike a normal passed in, one derived from three points has unit length. The raw cross
    // product here is (12, 15, 3), about 19.4 long, and would shrink the tolerance band by that
    // factor if it were kept.
    EXPECT_NEAR(glm::length(pl.normal()), 1.0f, 1e-6f);
    EXPECT_EQ(pl.SideOf(a), SideOfPlane::ON);
    EXPECT_EQ(pl.SideOf(b), SideOfPlane::ON);
    EXPECT_EQ(pl.SideOf(c), SideOfPlane::ON);
    // Counter-clockwise seen from above faces up.
    EXPECT_GT(Plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}).normal().y, 0.99f);

    // Points on one line have a zero cross product, and normalising that would give NaN. The plane
    // must come out as exactly zero instead.
    const Plane collinear({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(collinear.normal(), glm::vec3(0.0f));
    EXPECT_EQ(collinear.dist(), 0.0f);
}

TEST(Intersector, SegmentCrossing) {
    const Plane ground(glm::vec3(0.0f), glm::vec3(0, 1, 0));
    glm::vec3 q;
    // The height falls from 1 to -3, so the crossing is at t = 1/4 and x = 2 · 1/4 = 0.5.
    EXPECT_TRUE(Intersector::Intersect(ground, {0, 1, 0}, {2, -3, 0}, q));
    EXPECT_EQ(q, glm::vec3(0.5f, 0.0f, 0.0f));
    // The Line overload, this time crossing from below: t = 1/2 gives z = 2.
    EXPECT_TRUE(Intersector::Intersect(ground, Line({0, -1, 0}, {0, 1, 4}), q));
    EXPECT_EQ(q, glm::vec3(0.0f, 0.0f, 2.0f));

    // t = 1.00005 is just past the end and still accepted; 1.001 is not.
    EXPECT_TRUE(Intersector::Intersect(ground, {0, 1, 0}, {0, 1.0f - 1.0f / 1.00005f, 0}, q));
    // The segment stops about 0.00005 above the plane, so the reported point may be off the plane
    // only by an amount of that order.
    EXPECT_GT(q.y, -1e-4f);
    // q starts with a value that no result would have, which shows that a miss overwrites it with
    // zero. The segment from y = 2 to y = 1 would reach the plane only at t = 2.
    q = glm::vec3(9.0f);
    EXPECT_FALSE(Intersector::Intersect(ground, {0, 2, 0}, {0, 1, 0}, q));
    EXPECT_EQ(q, glm::vec3(0.0f));

    // Parallel: the division by zero fails the range test.
    q = glm::vec3(9.0f);
    EXPECT_FALSE(Intersector::Intersect(ground, {0, 1, 0}, {5, 1, 0}, q));
    EXPECT_EQ(q, glm::vec3(0.0f));
    // A segment lying in the plane divides 0 by 0. The NaN fails the range test as well, so this
    // counts as a miss although every point of the segment is on the plane.
    EXPECT_FALSE(Intersector::Intersect(ground, {0, 0, 0}, {5, 0, 0}, q));
}

// A 1-2-2 segment: its squared length is exactly 9 with no root taken, its length 3, either way round.
TEST(Line, LengthAndSquaredLength) {
    const Line line({1, -1, 2}, {2, 1, 4});
    EXPECT_EQ(line.distSq(), 9.0f);
    EXPECT_FLOAT_EQ(line.dist(), 3.0f);
    EXPECT_EQ(Line(line.positionB(), line.positionA()).distSq(), 9.0f);
    EXPECT_EQ(Line({5, 5, 5}, {5, 5, 5}).distSq(), 0.0f);
}

TEST(Intersector, TriArea2DIsTwiceTheSignedArea) {
    // Counter-clockwise corners give a positive result. The triangle has area 0.5, hence 1, and
    // exchanging two corners in the next check only flips the sign.
    EXPECT_FLOAT_EQ(Intersector::TriArea2D(0, 0, 1, 0, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(Intersector::TriArea2D(0, 0, 0, 1, 1, 0), -1.0f);
}

TEST(Triangle, BarycentricOfCornersForEveryDroppedAxis) {
    // Facing x, y and z in turn, so each projection is used once.
    const Triangle triangles[] = {
        Triangle({0, 0, 0}, {0, 1, 0}, {0, 0, 1}),
        Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}),
        Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
        Triangle({1, 2, 3}, {-4, 0.5f, 2}, {0, -3, 1}),
    };
    // The fourth triangle is slanted, with a normal along (-2, -9, 23.5), so the weights are also
    // checked where no coordinate is constant.
    for (const Triangle& tri : triangles) {
        // The weights x, y and z belong to corners A, B and C in that order.
        const glm::vec3 wa = tri.Barycentric(tri.positionA());
        const glm::vec3 wb = tri.Barycentric(tri.positionB());
        const glm::vec3 wc = tri.Barycentric(tri.positionC());
        EXPECT_NEAR(glm::distance(wa, glm::vec3(1, 0, 0)), 0.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(wb, glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(wc, glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
        const glm::vec3 centre = (tri.positionA() + tri.positionB() + tri.positionC()) / 3.0f;
        EXPECT_NEAR(glm::distance(tri.Barycentric(centre), glm::vec3(1.0f / 3.0f)), 0.0f, 1e-6f);
    }
    // Outside the triangle the weights extrapolate.
    const Triangle flat({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // (2, 0, 0) is -1 · A + 2 · B, so B's weight is 2. Weights are not clamped to the range 0 to
    // 1.
    EXPECT_NEAR(flat.Barycentric({2, 0, 0}).y, 2.0f, 1e-6f);
}

TEST(Triangle, GeneratedAttributes) {
    Triangle tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Attributes that were never set generate zeros.
    EXPECT_EQ(tri.GenerateUV({0.2f, 0.2f, 0}), glm::vec2(0.0f));
    EXPECT_EQ(tri.GenerateNormal({0.2f, 0.2f, 0}), glm::vec3(0.0f));

    tri.SetTangent({1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1});
    // Tangents interpolate without normals, all four components, not renormalised.
    const glm::vec4 t = tri.GenerateTangent({0.5f, 0.5f, 0});
    // The point is midway between B and C, with weights (0, 0.5, 0.5). The w values -1 and 1
    // cancel to 0, so an interpolated w need not be a valid handedness.
    EXPECT_NEAR(glm::distance(t, glm::vec4(0, 0.5f, 0.5f, 0)), 0.0f, 1e-6f);

    tri.SetUV({0, 0}, {1, 0}, {0, 1});
    // Normals of length 2 show that interpolation keeps the length instead of normalising the
    // result.
    tri.SetNormal({0, 0, 2}, {0, 0, 2}, {0, 0, 2});
    EXPECT_NEAR(glm::distance(tri.GenerateUV({0.25f, 0.5f, 0}), glm::vec2(0.25f, 0.5f)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(tri.GenerateNormal({0.25f, 0.5f, 0})), 2.0f, 1e-6f);
}

TEST(Triangle, ComputeTangentsFollowsTheTextureAndKeepsNormals) {
    // u grows along +x, v along +y, normal +z: tangent +x, right-handed.
    Triangle tri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    tri.SetUV({0, 0}, {1, 0}, {0, 1});
    tri.SetNormal({0, 0, 3}, {0, 0, 3}, {0, 0, 3});
    tri.ComputeTangents();
    ASSERT_TRUE(tri.hasTangent());
    EXPECT_NEAR(glm::distance(tri.tangentA(), glm::vec4(1, 0, 0, 1)), 0.0f, 1e-6f);
    // The tangent has unit length, but the normals it was computed with keep their length of 3.
    EXPECT_EQ(tri.normalB(), glm::vec3(0, 0, 3));

    // Mirrored texture: handedness flips.
    Triangle mirrored({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    // u falls from 1 to 0 along +x, so the tangent is -x. v still grows along +y, and
    // cross(normal, tangent) is -y, so w must be -1 to turn it back.
    mirrored.SetUV({1, 0}, {0, 0}, {1, 1});
    mirrored.SetNormal({0, 0, 1}, {0, 0, 1}, {0, 0, 1});
    mirrored.ComputeTangents();
    EXPECT_NEAR(glm::distance(mirrored.tangentC(), glm::vec4(-1, 0, 0, -1)), 0.0f, 1e-6f);

    // Without texture coordinates nothing changes.
    Triangle bare({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    bare.SetNormal({0, 0, 1}, {0, 0, 1}, {0, 0, 1});
    bare.ComputeTangents();
    EXPECT_FALSE(bare.hasTangent());
}

TEST(Triangle, ComputeTangentsStaysFiniteWithoutATextureDirection) {
    // Coincident texture coordinates, or a triangle without area, give no direction to follow: the
    // tangent must still be a unit vector perpendicular to the normal.
    Triangle sameUv({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    sameUv.SetUV({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
    sameUv.SetNormal({0, 0, 1}, {0, 0, 1}, {0, 0, 1});
    // B and C coincide, while the texture coordinates are valid. The direction of u is then +x,
    // parallel to the normal set below, so nothing of it is left once it is made perpendicular.
    Triangle noArea({0, 0, 0}, {1, 0, 0}, {1, 0, 0});
    noArea.SetUV({0, 0}, {1, 0}, {0, 1});
    noArea.SetNormal({1, 0, 0}, {1, 0, 0}, {1, 0, 0});
    for (Triangle* tri : {&sameUv, &noArea}) {
        tri->ComputeTangents();
        for (const glm::vec4 t : {tri->tangentA(), tri->tangentB(), tri->tangentC()}) {
            ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z) && std::isfinite(t.w));
            EXPECT_NEAR(glm::length(glm::vec3(t)), 1.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(glm::vec3(t), tri->normalA()), 0.0f, 1e-5f);
            // The sign is left open, because neither triangle determines a handedness.
            EXPECT_EQ(std::abs(t.w), 1.0f);
        }
    }
}

TEST(Triangle, SignedSquareAndOrientation) {
    EXPECT_FLOAT_EQ(Triangle::SignedSquare({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1.0f);
    EXPECT_TRUE(Triangle({1, 0, 0}, {0, 1, 0}, {0, 0, 1}).IsCW());
    // Exchanging two corners reverses the orientation.
    EXPECT_FALSE(Triangle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}).IsCW());
    EXPECT_FALSE(Triangle({1, 0, 0}, {2, 0, 0}, {3, 0, 0}).IsCW());
}

TEST(TextureRegion, MapsTheUnitSquareOntoTheRegion) {
    const TextureRegion region(0.5f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(region.Map(0, 0), glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(region.Map(glm::vec2(1, 1)), glm::vec2(1.0f, 0.5f));
    // Halfway in each direction: 0.5 + 0.5 · (1 - 0.5) = 0.75 and 0 + 0.5 · 0.5 = 0.25.
    EXPECT_EQ(region.Map(0.5f, 0.5f), glm::vec2(0.75f, 0.25f));
    EXPECT_EQ(region.start(), glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(region.end(), glm::vec2(1.0f, 0.5f));
    const TextureRegion whole;
    EXPECT_EQ(whole.end(), glm::vec2(1.0f, 1.0f));
}

// A pixel rectangle with the region expected for it; the text names the row when a check fails.
struct PixelRegionCase {
    const char* what;
    int x, y, width, height;
    TextureRegion expected;
};

TEST(TextureRegionExtension, PixelRectanglesClampToTheTexture) {
    // A 256 × 128 texture.
    const PixelRegionCase cases[] = {
        {"inside", 64, 32, 64, 32, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"negative offsets count by size", -16, -32, 16, 32, {0.0625f, 0.25f, 0.125f, 0.5f}},
        {"wider than the texture", 0, 0, 1000, 1000, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"offset beyond the texture", 400, 300, 10, 10, {1.0f, 1.0f, 256.0f / 256.0f + 10.0f / 256.0f,
                                                         138.0f / 128.0f}},
    };
    for (const PixelRegionCase& c : cases) {
        // Offset and size are limited separately, not their sum. Offset 400 becomes 256, and
        // adding the width 10 gives an end of 266 / 256, so a region can reach past 1. Offset -16
        // counts as 16, giving 16 / 256 = 0.0625.
        const TextureRegion r = TextureRegionExtension::GetTextureRegion(256, 128, c.x, c.y, c.width, c.height);
        EXPECT_FLOAT_EQ(r.startX(), c.expected.startX()) << c.what;
        EXPECT_FLOAT_EQ(r.startY(), c.expected.startY()) << c.what;
        EXPECT_FLOAT_EQ(r.endX(), c.expected.endX()) << c.what;
        EXPECT_FLOAT_EQ(r.endY(), c.expected.endY()) << c.what;
    }
    // A texture without pixels gives the whole texture rather than a division by zero.
    const TextureRegion empty = TextureRegionExtension::GetTextureRegion(0, 0, 1, 1, 1, 1);
    EXPECT_EQ(empty.end(), glm::vec2(1.0f));
}

}  // namespace
