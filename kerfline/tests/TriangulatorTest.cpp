// The cap: convex hull of the crossing points, fanned, textured and facing against the normal.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <random>
#include <vector>

#include "kerfline/Triangulator.h"

namespace {

using Kerfline::TextureRegion;
using Kerfline::Triangle;
using Kerfline::Triangulator;

// With this normal, points at y = 0 lie in the cutting plane, and their x and z can be read as 2D
// coordinates.
const glm::vec3 kUp(0, 1, 0);

// Sums unsigned areas, so triangles that overlap count twice instead of cancelling out.
float Area(const std::vector<Triangle>& tris) {
    float area = 0.0f;
    for (const Triangle& t : tris) {
        area += 0.5f * glm::length(glm::cross(t.positionB() - t.positionA(), t.positionC() - t.positionA()));
    }
    return area;
}

bool Finite(const Triangle& t) {
    // Generic so that one loop serves the 2, 3 and 4 component vectors; length() is the number of
    // components, not the magnitude.
    auto ok = [](auto v) {
        for (int i = 0; i < v.length(); ++i) {
            if (!std::isfinite(v[i])) {
                return false;
            }
        }
        return true;
    };
    return ok(t.positionA()) && ok(t.positionB()) && ok(t.positionC()) && ok(t.uvA()) && ok(t.uvB()) &&
           ok(t.uvC()) && ok(t.normalA()) && ok(t.tangentA()) && ok(t.tangentB()) && ok(t.tangentC());
}

// The smallest input that has a cap. The size is asserted before cap[0] is read, so a wrong count
// ends the test instead of reading past the end.
TEST(Triangulator, ThreePointsGiveOneTriangle) {
    const std::vector<glm::vec3> points{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    std::vector<Triangle> cap;
    ASSERT_TRUE(Triangulator::MonotoneChain(points, kUp, cap));
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_TRUE(cap[0].hasUV() && cap[0].hasNormal() && cap[0].hasTangent());
    EXPECT_EQ(cap[0].normalA(), kUp);
}

TEST(Triangulator, SquareGivenTwiceFansFromTheSmallestCorner) {
    // A box slice reports every crossing twice, once for each triangle sharing the cut edge.
    const glm::vec3 p00(0, 0, 0), p10(1, 0, 0), p11(1, 0, 1), p01(0, 0, 1);
    // The corners are shuffled and their copies are not adjacent, so the result can come neither
    // from the input order nor from dropping equal neighbours alone.
    const std::vector<glm::vec3> points{p11, p00, p10, p01, p00, p11, p01, p10};
    std::vector<Triangle> cap;
    ASSERT_TRUE(Triangulator::MonotoneChain(points, kUp, cap));
    ASSERT_EQ(cap.size(), 2u);
    // Basis for up: u = x, v = z. h0 is (0, 0); counter-clockwise in (x, z) is (1,0), (1,1), (0,1).
    EXPECT_EQ(cap[0].positionA(), p00);
    // This order faces down: (p10 - p00) × (p11 - p00) = (1, 0, 0) × (1, 0, 1) = (0, -1, 0),
    // against the normal. Comparing with == also requires that the cap holds the input positions
    // unaltered.
    EXPECT_EQ(cap[0].positionB(), p10);
    EXPECT_EQ(cap[0].positionC(), p11);
    EXPECT_EQ(cap[1].positionA(), p00);
    EXPECT_EQ(cap[1].positionB(), p11);
    EXPECT_EQ(cap[1].positionC(), p01);
    // The bounding box fills the region: smallest corner (0, 0), largest (1, 1).
    EXPECT_EQ(cap[0].uvA(), glm::vec2(0, 0));
    EXPECT_EQ(cap[0].uvC(), glm::vec2(1, 1));
    EXPECT_EQ(cap[1].uvC(), glm::vec2(0, 1));
}

TEST(Triangulator, PointsBetweenCornersAddNoTriangles) {
    // Four corners, the four edge midpoints and the centre.
    const std::vector<glm::vec3> points{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {1, 0, 0},
                                        {2, 0, 1}, {1, 0, 2}, {0, 0, 1}, {1, 0, 1}};
    std::vector<Triangle> cap;
    ASSERT_TRUE(Triangulator::MonotoneChain(points, kUp, cap));
    // The area alone would not notice midpoints kept as corners: eight corners would give six
    // triangles that still cover 4. Four corners give 4 - 2 = 2.
    EXPECT_EQ(cap.size(), 2u);
    EXPECT_FLOAT_EQ(Area(cap), 4.0f);
}

TEST(Triangulator, ConcaveRingIsClosedByItsConvexHull) {
    // An L shape: the notch corner (1, 1) is inside the hull.
    const std::vector<glm::vec3> points{{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}};
    std::vector<Triangle> cap;
    ASSERT_TRUE(Triangulator::MonotoneChain(points, kUp, cap));
    // Five of the six points are hull corners, hence three triangles. The L covers 3, and the hull
    // adds the triangle (2, 1), (1, 1), (1, 2) of area 0.5.
    EXPECT_EQ(cap.size(), 3u);
    EXPECT_FLOAT_EQ(Area(cap), 3.5f);
}

TEST(Triangulator, FailsWithoutArea) {
    // In order: no points, too few points, one point repeated, and points on one line, the last of
    // them out of order.
    const std::vector<std::vector<glm::vec3>> inputs{
        {},
        {{0, 0, 0}, {1, 0, 0}},
        {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}},
        {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {0.5f, 0, 0.5f}},
    };
    for (const auto& points : inputs) {
        // Filled beforehand, so that the check for an empty cap shows that a failing call clears
        // old triangles rather than leaving them.
        std::vector<Triangle> cap(3, Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
        EXPECT_FALSE(Triangulator::MonotoneChain(points, kUp, cap)) << points.size() << " points";
        EXPECT_TRUE(cap.empty());
    }
}

TEST(Triangulator, TextureCoordinatesStayInTheRegion) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    std::vector<glm::vec3> points;
    for (int i = 0; i < 40; ++i) {
        points.emplace_back(coordinate(rng), 0.0f, coordinate(rng));
    }
    const TextureRegion quarter(0.5f, 0.0f, 1.0f, 0.5f);
    std::vector<Triangle> cap;
    ASSERT_TRUE(Triangulator::MonotoneChain(points, kUp, cap, quarter));
    // Each minimum starts at the top of the 0 to 1 range and each maximum at the bottom, so the
    // first coordinates replace them.
    float minU = 1, maxU = 0, minV = 1, maxV = 0;
    for (const Triangle& t : cap) {
        for (const glm::vec2 uv : {t.uvA(), t.uvB(), t.uvC()}) {
            minU = std::min(minU, uv.x);
            maxU = std::max(maxU, uv.x);
            minV = std::min(minV, uv.y);
            maxV = std::max(maxV, uv.y);
        }
    }
    // The points with the smallest and largest x and z are always hull corners and so appear in
    // the cap. The limits must therefore be reached exactly, which shows that the cap fills the
    // region as well as staying inside it.
    EXPECT_FLOAT_EQ(minU, 0.5f);
    EXPECT_FLOAT_EQ(maxU, 1.0f);
    EXPECT_FLOAT_EQ(minV, 0.0f);
    EXPECT_FLOAT_EQ(maxV, 0.5f);
}

TEST(Triangulator, FacesAgainstTheNormalForAnyDirection) {
    std::mt19937 rng(11);
    std::normal_distribution<float> gauss;
    for (int round = 0; round < 200; ++round) {
        // Normalizing three normally distributed numbers gives directions spread evenly over the
        // sphere, with no bias toward the axes.
        const glm::vec3 n = glm::normalize(glm::vec3(gauss(rng), gauss(rng), gauss(rng)));
        // Points on a random plane with this normal.
        const glm::vec3 origin(gauss(rng), gauss(rng), gauss(rng));
        std::vector<glm::vec3> points;
        for (int i = 0; i < 12; ++i) {
            glm::vec3 p(gauss(rng), gauss(rng), gauss(rng));
            // Subtracting the part of p along n leaves an offset within the plane. For n = (0, 1,
            // 0), p = (1, 2, 3) becomes (1, 0, 3) before the origin is added.
            points.push_back(origin + p - n * glm::dot(p, n));
        }
        std::vector<Triangle> cap;
        ASSERT_TRUE(Triangulator::MonotoneChain(points, n, cap));
        for (const Triangle& t : cap) {
            // Strictly below zero, so a triangle without area fails here too, not just one that
            // faces the wrong way.
            EXPECT_LT(glm::dot(glm::cross(t.positionB() - t.positionA(), t.positionC() - t.positionA()), n),
                      0.0f);
            EXPECT_EQ(t.normalB(), n);
            EXPECT_NEAR(glm::dot(glm::vec3(t.tangentA()), n), 0.0f, 1e-5f);
        }
    }
    // The basis falls back to z when the normal is along y; both signs work.
    for (const glm::vec3 n :
         {glm::vec3(0, 1, 0), glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)}) {
        // A cross product with n is perpendicular to n, so b and c lie in the plane through a. For
        // n = (0, 1, 0) this gives a = (1, 0, 1), b = (1.7, 0, 0.7) and c = (1.1, 0, 0.1), which
        // are not on one line.
        const glm::vec3 a = glm::vec3(1) - n, b = a + glm::cross(n, glm::vec3(0.3f, 0.5f, 0.7f)),
                        c = a + glm::cross(n, glm::vec3(0.9f, -0.2f, 0.1f));
        std::vector<Triangle> cap;
        ASSERT_TRUE(Triangulator::MonotoneChain(std::vector<glm::vec3>{a, b, c}, n, cap));
        EXPECT_LT(glm::dot(glm::cross(cap[0].positionB() - cap[0].positionA(),
                                      cap[0].positionC() - cap[0].positionA()),
                           n),
                  0.0f);
    }
}

TEST(Triangulator, NearDuplicatePointsGiveNoTriangleWithoutArea) {
    // A shared edge crossed from its two ends yields two points a few bits apart.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    for (int round = 0; round < 500; ++round) {
        std::vector<glm::vec3> points;
        for (int i = 0; i < 6; ++i) {
            const glm::vec3 p(coordinate(rng), 0.0f, coordinate(rng));
            points.push_back(p);
            // The twin lies one float step up in x and two down in z. The targets 2 and -2 are
            // outside the range drawn from, so the steps go the same way for every point.
            points.emplace_back(std::nextafter(p.x, 2.0f), 0.0f,
                                std::nextafter(std::nextafter(p.z, -2.0f), -2.0f));
        }
        std::vector<Triangle> cap;
        // Refusing the input is an accepted outcome; only a cap that is returned has to meet the
        // checks below.
        if (!Triangulator::MonotoneChain(points, kUp, cap)) {
            continue;
        }
        for (const Triangle& t : cap) {
            ASSERT_TRUE(Finite(t));
            // The length of the cross product, which is twice the triangle's area.
            const float area =
                glm::length(glm::cross(t.positionB() - t.positionA(), t.positionC() - t.positionA()));
            EXPECT_GT(area, 1e-9f) << "round " << round;
        }
    }
}

TEST(Triangulator, NonFinitePointsAreLeftOut) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The broken points stand between the good ones, and (1, nan, 1) is broken in y alone. Judged
    // by x and z it would be a fourth corner and give a second triangle, so the count of 1 shows
    // that all three coordinates matter.
    const std::vector<glm::vec3> points{{0, 0, 0},      {nan, 0, 1}, {1, 0, 0},
                                        {inf, 0, -inf}, {0, 0, 1},   {1, nan, 1}};
    std::vector<Triangle> cap;
    ASSERT_TRUE(Triangulator::MonotoneChain(points, kUp, cap));
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_TRUE(Finite(cap[0]));

    // Some of these have two finite coordinates, but no point is usable, so the result must be the
    // same failure as for too few points.
    const std::vector<glm::vec3> onlyBroken{{nan, nan, nan}, {inf, 0, 0}, {0, -inf, 0}, {nan, 1, 2}};
    EXPECT_FALSE(Triangulator::MonotoneChain(onlyBroken, kUp, cap));
}

TEST(Triangulator, NearlyCollinearPointsStayWithinTheHullArray) {
    // Rounding can make the turn test of almost collinear points positive both ways round; the chain
    // must neither write past its array nor return a cap with broken attributes. Under the address
    // sanitizer an overrun fails this test.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> along(-1000.0f, 1000.0f);
    // Near 1000, neighbouring floats are about 6e-5 apart, so these offsets are only a step or two
    // and the side a point falls on is largely rounding.
    std::uniform_real_distribution<float> off(-1e-4f, 1e-4f);
    const glm::vec3 direction = glm::normalize(glm::vec3(0.3f, 0.0f, 0.7f));
    for (int round = 0; round < 2000; ++round) {
        std::vector<glm::vec3> points;
        // Runs through 3 to 10 points. At least 3 are needed for the unsigned size() - 2 below not
        // to wrap around.
        const int count = 3 + round % 8;
        for (int i = 0; i < count; ++i) {
            points.push_back(direction * along(rng) + glm::vec3(off(rng), 0.0f, off(rng)));
        }
        std::vector<Triangle> cap;
        if (Triangulator::MonotoneChain(points, kUp, cap)) {
            // A hull has at most as many corners as there are points, and a fan over h corners has
            // h - 2 triangles.
            ASSERT_LE(cap.size(), points.size() - 2);
            for (const Triangle& t : cap) {
                ASSERT_TRUE(Finite(t)) << "round " << round;
            }
        }
    }
}

TEST(Triangulator, ACloudThatProjectsOntoALineVisitsNoPointTwice) {
    // Found by fuzzing: off the plane, these points project onto one line, and rounding made the
    // turn test keep the same points in both chains, so the fan ran over them twice.
    const std::vector<glm::vec3> points{{0.375f, 0.375f, 0.375f},
                                        {-4.0f, 0.375f, 0.375f},
                                        {-0.5625f, -0.5f, -0.5f},
                                        {3.1875f, -4.0f, -4.0f},
                                        {0.375f, -4.0f, -4.0f}};
    // This normal and all five points have y = z, so they share a plane that contains the normal;
    // seen along the normal, that plane is a line. The normal is deliberately used without unit
    // length.
    const glm::vec3 normal(-1.5f, 0.375f, 0.375f);
    std::vector<Triangle> cap;
    if (Triangulator::MonotoneChain(points, normal, cap)) {
        EXPECT_LE(cap.size(), points.size() - 2);
        for (std::size_t i = 1; i < cap.size(); ++i) {
            // Triangle i of a fan ends at hull corner i + 2, and positionB of the first is corner
            // 1. Meeting that corner again as a later positionC means the corner list has started
            // over.
            EXPECT_NE(cap[i].positionC(), cap[0].positionB()) << "the fan came round again";
        }
    }
}

}  // namespace
