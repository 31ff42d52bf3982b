// The split of one triangle by the plane y = 0, case by case, with exact corner and point orders.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "kerfline/IntersectionResult.h"
#include "kerfline/Intersector.h"
#include "kerfline/Plane.h"
#include "kerfline/Triangle.h"

namespace {

using Kerfline::IntersectionResult;
using Kerfline::Intersector;
using Kerfline::Plane;
using Kerfline::Triangle;

// Splits single triangles by the ground plane and compares the pieces with hand-written tables. A
// table row gives the corner heights and names the expected points and triangles by letters;
// SourceTriangle builds the input, Names turns the letters into positions, and ExpectTriangles
// compares them slot by slot. The same rows run through a second test, which checks that winding
// is kept and that texture coordinates, normals and tangents are interpolated. Further rows cover
// triangles that must not be split, and a last test covers one without attributes.
const Plane kGround(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));

// Heights of the corners: above, below and on the plane. Unequal distances make a crossing point
// depend on which end its segment is measured from.
constexpr float U = 1.0f;
// From U to D a crossing lies 1 / 4 of the way, from D to U 3 / 4. With a = (0, 1, 0) and b = (2,
// -3, 0.5) it is (0.5, 0, 0.125); a fraction taken from the wrong end would give x = 1.5. Equal
// heights would make both fractions 1 / 2 and hide the mistake.
constexpr float D = -3.0f;
constexpr float O = 0.0f;

// One row of the table. The letters a, b and c are the source corners, and names such as q or q1
// are defined by the row's own crossings. Orders are part of the expectation: the points, the
// triangles within a side and the corners within a triangle.
struct SplitCase {
    const char* name;
    float ya, yb, yc;
    // Crossing points: name → (from, to) corners of the segment, measured from `from`.
    std::map<std::string, std::pair<char, char>> crossings;
    // May name a corner as well as a crossing: when a corner lies on the plane, it is itself the
    // second point of the cut.
    std::vector<std::string> points;  // appended points, in order
    std::vector<std::string> upper;   // triangles as three corner names, e.g. "a b q"
    std::vector<std::string> lower;
};

// Lets GoogleTest show the case name in a failure message instead of the bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

// The corner heights come from the case; x and z stay the same throughout, so a crossing point
// depends on the heights alone.
Triangle SourceTriangle(const SplitCase& c) {
    // Distinct x and z everywhere so that every corner has its own texture coordinate.
    Triangle tri({0.0f, c.ya, 0.0f}, {2.0f, c.yb, 0.5f}, {0.5f, c.yc, 2.5f});
    // Attributes that are linear in the position, so that interpolation can be checked anywhere.
    auto uv = [](glm::vec3 p) { return glm::vec2(p.x, p.z); };
    tri.SetUV(uv(tri.positionA()), uv(tri.positionB()), uv(tri.positionC()));
    // Each corner has a different axis, so an interpolated normal shows the weights directly:
    // (weight of c, weight of b, weight of a). A quarter of the way from a to b it is (0, 0.25,
    // 0.75), which is not a unit vector.
    tri.SetNormal({0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    // The differing signs in w make its interpolation visible too: a quarter of the way from a to
    // b, w is 0.75 - 0.25 = 0.5.
    tri.SetTangent({1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1});
    return tri;
}

// Gives the corners and crossings of a case their positions. The crossings come from
// Intersector::Intersect with the ends in the listed order, so that the tests can ask for exact
// equality with the points from Split; measuring from the other end could round differently.
std::map<std::string, glm::vec3> Names(const Triangle& tri, const SplitCase& c) {
    std::map<std::string, glm::vec3> names{
        {"a", tri.positionA()}, {"b", tri.positionB()}, {"c", tri.positionC()}};
    for (const auto& [name, segment] : c.crossings) {
        glm::vec3 q;
        // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_TRUE(Intersector::Intersect(kGround, names[std::string(1, segment.first)],
                                           names[std::string(1, segment.second)], q))
            << name;
        names[name] = q;
    }
    return names;
}

// Cuts the text at single spaces, as names differ in length. For "a q1 q2" it takes the ranges
// 0–1, 2–4 and 5–7, and then start = 8 ends the loop. A name that is not in the map makes at()
// throw, so a typing error in a table cannot pass unnoticed.
std::vector<glm::vec3> Corners(const std::map<std::string, glm::vec3>& names, const std::string& triangle) {
    std::vector<glm::vec3> corners;
    std::size_t start = 0;
    while (start < triangle.size()) {
        std::size_t end = triangle.find(' ', start);
        if (end == std::string::npos) {
            end = triangle.size();
        }
        corners.push_back(names.at(triangle.substr(start, end - start)));
        start = end + 1;
    }
    return corners;
}

// Compares the used slots of one side, corner by corner. The array holds two slots whatever the
// case, so `count` says how many are filled.
void ExpectTriangles(const std::array<Triangle, 2>& slots, int count,
                     const std::vector<std::string>& expected, const std::map<std::string, glm::vec3>& names,
                     const char* side) {
    // Stops here on a wrong count, before `expected` is indexed by it. It leaves only this
    // function, so the calling test still goes on to the other side.
    ASSERT_EQ(count, static_cast<int>(expected.size())) << side;
    for (int i = 0; i < count; ++i) {
        const std::vector<glm::vec3> corners = Corners(names, expected[static_cast<std::size_t>(i)]);
        const Triangle& got = slots[static_cast<std::size_t>(i)];
        EXPECT_EQ(got.positionA(), corners[0]) << side << " slot " << i << " corner a";
        EXPECT_EQ(got.positionB(), corners[1]) << side << " slot " << i << " corner b";
        EXPECT_EQ(got.positionC(), corners[2]) << side << " slot " << i << " corner c";
    }
}

class SplitCases : public ::testing::TestWithParam<SplitCase> {};

// Exact comparison of positions, including which corner comes first: a piece with its corners
// rotated would cover the same area and still fail.
TEST_P(SplitCases, GivesTheListedTrianglesAndPointsInOrder) {
    const SplitCase& c = GetParam();
    const Triangle tri = SourceTriangle(c);
    const auto names = Names(tri, c);
    IntersectionResult result;

    ASSERT_TRUE(tri.Split(kGround, result));

    // Has to be fatal: the loop below indexes the result by the length of the expected list.
    ASSERT_EQ(result.intersectionPointCount(), static_cast<int>(c.points.size()));
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        EXPECT_EQ(result.intersectionPoints()[i], names.at(c.points[i])) << "point " << i;
    }
    ExpectTriangles(result.upperHull(), result.upperHullCount(), c.upper, names, "upper");
    ExpectTriangles(result.lowerHull(), result.lowerHullCount(), c.lower, names, "lower");
}

// Checks the pieces without regard to their order, against properties taken from the source
// triangle rather than from the tables.
TEST_P(SplitCases, KeepsWindingAndCarriesAttributes) {
    const SplitCase& c = GetParam();
    const Triangle tri = SourceTriangle(c);
    const glm::vec3 sourceFacing =
        glm::cross(tri.positionB() - tri.positionA(), tri.positionC() - tri.positionA());
    IntersectionResult result;
    ASSERT_TRUE(tri.Split(kGround, result));

    // Copies just the filled slots; what lies beyond the hull counts is no part of the result.
    std::vector<Triangle> pieces(result.upperHull().begin(),
                                 result.upperHull().begin() + result.upperHullCount());
    pieces.insert(pieces.end(), result.lowerHull().begin(),
                  result.lowerHull().begin() + result.lowerHullCount());
    for (const Triangle& piece : pieces) {
        ASSERT_TRUE(piece.hasUV() && piece.hasNormal() && piece.hasTangent());
        const glm::vec3 facing =
            glm::cross(piece.positionB() - piece.positionA(), piece.positionC() - piece.positionA());
        // The pieces lie in the source's plane, so their facings are parallel to its own and the
        // sign tells whether one was turned over. A piece with no area gives 0 and fails as well.
        EXPECT_GT(glm::dot(facing, sourceFacing), 0.0f) << "a piece turned over";
        const glm::vec3 corners[] = {piece.positionA(), piece.positionB(), piece.positionC()};
        const glm::vec2 uvs[] = {piece.uvA(), piece.uvB(), piece.uvC()};
        const glm::vec3 normals[] = {piece.normalA(), piece.normalB(), piece.normalC()};
        const glm::vec4 tangents[] = {piece.tangentA(), piece.tangentB(), piece.tangentC()};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(uvs[k].x, corners[k].x, 1e-5f);
            // The second texture coordinate was set from z, not y, hence the comparison of y with
            // z.
            EXPECT_NEAR(uvs[k].y, corners[k].z, 1e-5f);
            // The weights of this corner in the source triangle. The expected normal and tangent
            // are blended from them without normalising, so a split that rescaled its normals
            // would fail.
            const glm::vec3 w = tri.Barycentric(corners[k]);
            const glm::vec3 n = w.x * tri.normalA() + w.y * tri.normalB() + w.z * tri.normalC();
            EXPECT_NEAR(glm::distance(normals[k], n), 0.0f, 1e-5f) << "normal not interpolated";
            const glm::vec4 t = w.x * tri.tangentA() + w.y * tri.tangentB() + w.z * tri.tangentC();
            EXPECT_NEAR(glm::distance(tangents[k], t), 0.0f, 1e-5f) << "tangent not interpolated";
        }
    }
}

// A corner on the plane gives one crossing and two pieces; a lone corner on one side gives two
// crossings and three pieces. In A_bUp, b = (2, 1, 0.5) and c = (0.5, -3, 2.5) put q at (1.625, 0,
// 1), with "a b q" above and "a q c" below. Each Up and Down pair has mirrored heights: the points
// stay as they are while the upper and lower lists change places.
INSTANTIATE_TEST_SUITE_P(
    Kerfline, SplitCases,
    ::testing::Values(SplitCase{"A_bUp", O, U, D, {{"q", {'b', 'c'}}}, {"q", "a"}, {"a b q"}, {"a q c"}},
                      SplitCase{"A_bDown", O, D, U, {{"q", {'b', 'c'}}}, {"q", "a"}, {"a q c"}, {"a b q"}},
                      SplitCase{"B_aUp", U, O, D, {{"q", {'a', 'c'}}}, {"q", "b"}, {"a b q"}, {"q b c"}},
                      SplitCase{"B_aDown", D, O, U, {{"q", {'a', 'c'}}}, {"q", "b"}, {"q b c"}, {"a b q"}},
                      SplitCase{"C_aUp", U, D, O, {{"q", {'a', 'b'}}}, {"q", "c"}, {"a q c"}, {"q b c"}},
                      SplitCase{"C_aDown", D, U, O, {{"q", {'a', 'b'}}}, {"q", "c"}, {"q b c"}, {"a q c"}},
                      SplitCase{"D1_aUp",
                                U,
                                D,
                                U,
                                {{"q1", {'a', 'b'}}, {"q2", {'b', 'c'}}},
                                {"q1", "q2"},
                                {"a q1 q2", "a q2 c"},
                                {"q1 b q2"}},
                      SplitCase{"D1_aDown",
                                D,
                                U,
                                D,
                                {{"q1", {'a', 'b'}}, {"q2", {'b', 'c'}}},
                                {"q1", "q2"},
                                {"q1 b q2"},
                                {"a q1 q2", "a q2 c"}},
                      SplitCase{"D2_aUp",
                                U,
                                D,
                                D,
                                {{"q1", {'a', 'b'}}, {"q2", {'a', 'c'}}},
                                {"q1", "q2"},
                                {"a q1 q2"},
                                {"q1 b c", "q2 q1 c"}},
                      SplitCase{"D2_aDown",
                                D,
                                U,
                                U,
                                {{"q1", {'a', 'b'}}, {"q2", {'a', 'c'}}},
                                {"q1", "q2"},
                                {"q1 b c", "q2 q1 c"},
                                {"a q1 q2"}},
                      SplitCase{"D3_aUp",
                                U,
                                U,
                                D,
                                {{"q1", {'c', 'a'}}, {"q2", {'c', 'b'}}},
                                {"q1", "q2"},
                                {"a q2 q1", "a b q2"},
                                {"q1 q2 c"}},
                      SplitCase{"D3_aDown",
                                D,
                                D,
                                U,
                                {{"q1", {'c', 'a'}}, {"q2", {'c', 'b'}}},
                                {"q1", "q2"},
                                {"q1 q2 c"},
                                {"a q2 q1", "a b q2"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Configurations without a proper cut: nothing is added, not even a point.
struct NoSplitCase {
    const char* name;
    float ya, yb, yc;
};

void PrintTo(const NoSplitCase& c, std::ostream* os) {
    *os << c.name;
}

class NoSplitCases : public ::testing::TestWithParam<NoSplitCase> {};

// Split must report false and also reset the result, which is filled beforehand. Otherwise a
// caller that reuses one result for many triangles would pick up pieces of the previous one.
TEST_P(NoSplitCases, AddNothing) {
    const NoSplitCase& c = GetParam();
    const Triangle tri({0.0f, c.ya, 0.0f}, {2.0f, c.yb, 0.5f}, {0.5f, c.yc, 2.5f});
    IntersectionResult result;
    // A previous split must not leak into this one.
    Triangle({0, 1, 0}, {1, -1, 0}, {0, 1, 1}).Split(kGround, result);
    // Confirms that the first split left something behind; with an empty result the checks below
    // would prove nothing.
    ASSERT_TRUE(result.isValid());

    EXPECT_FALSE(tri.Split(kGround, result));
    EXPECT_EQ(result.upperHullCount(), 0);
    EXPECT_EQ(result.lowerHullCount(), 0);
    EXPECT_EQ(result.intersectionPointCount(), 0);
}

// A proper cut needs at least one corner above and one below, and none of these rows has both.
// InsideTheBand has heights of either sign, so without the tolerance it would be split into
// slivers.
INSTANTIATE_TEST_SUITE_P(Kerfline, NoSplitCases,
                         ::testing::Values(NoSplitCase{"AllAbove", U, U, U}, NoSplitCase{"AllBelow", D, D, D},
                                           NoSplitCase{"CornerTouchesFromAbove", O, U, U},
                                           NoSplitCase{"CornerTouchesFromBelow", D, O, D},
                                           NoSplitCase{"EdgeOnPlaneAbove", O, O, U},
                                           NoSplitCase{"EdgeOnPlaneBelow", D, O, O},
                                           NoSplitCase{"LyingInPlane", O, O, O},
                                           // Within the tolerance band counts as on the plane.
                                           NoSplitCase{"InsideTheBand", 0.00005f, -0.0001f, 0.0f}),
                         [](const ::testing::TestParamInfo<NoSplitCase>& info) {
                             return std::string(info.param.name);
                         });

// Heights 1, -3 and -3 leave a alone above, so the lower side has two pieces to look at. Reading a
// texture coordinate that was not set is allowed and gives zero.
TEST(Split, WithoutAttributesGivesPiecesWithoutAttributes) {
    const Triangle tri({0, 1, 0}, {2, -3, 0.5f}, {0.5f, -3, 2.5f});
    IntersectionResult result;
    ASSERT_TRUE(tri.Split(kGround, result));
    for (int i = 0; i < result.lowerHullCount(); ++i) {
        const Triangle& piece = result.lowerHull()[static_cast<std::size_t>(i)];
        EXPECT_FALSE(piece.hasUV() || piece.hasNormal() || piece.hasTangent());
        EXPECT_EQ(piece.uvA(), glm::vec2(0.0f));
    }
}

}  // namespace
