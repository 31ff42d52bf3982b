/*
 * Checks the engine's rotation conventions, the transform hierarchy, the random generator and
 * object tags against values worked out by hand. The transform tests build small parent and child
 * trees, then compare world and local placement after moves and re-parenting. Vectors that went
 * through rotation or matrix arithmetic are compared within a tolerance, while names, pointers and
 * integers must match exactly. The random tests seed the generator first, so every run sees the
 * same draws.
 */
#include "engine/core/Runtime.h"
#include "testkit/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares each component with an absolute tolerance. Angles get no wrap-around here: 359.9999 and
// 0 count as far apart.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerTest, AnglesApplyZThenXThenY) {
    // z 90 turns x onto y; x 90 then turns y onto z; y 90 then turns z onto x.
    const Quaternion q = EulerToQuaternion({90, 90, 90});
    // The order matters: turning by y, then x, then z would take x to -z, then to y, then to -x,
    // giving (-1, 0, 0).
    ExpectNear(q * Vector3(1, 0, 0), Vector3(1, 0, 0));
    // Each axis on its own, left-handed: y 90 takes forward to right, x 90 takes up to forward.
    ExpectNear(EulerToQuaternion({0, 90, 0}) * kForward, kRight);
    ExpectNear(EulerToQuaternion({90, 0, 0}) * kUp, kForward);
    ExpectNear(EulerToQuaternion({0, 0, 90}) * kRight, kUp);
}

TEST(EulerTest, RoundTripsThroughQuaternions) {
    // Angles are compared as numbers, so the cases stay within 0 to 360 and the conversion must
    // return 350, not -10. The x angles keep clear of 90 and 270, where the answer is not unique.
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 10, 5}, {0, 0, 0}};
    for (const Vector3& e : cases) {
        const Vector3 back = QuaternionToEuler(EulerToQuaternion(e));
        ExpectNear(back, e, 1e-3f);
    }
    // Looking straight down (gimbal lock) still gives the same rotation back.
    const Quaternion down = EulerToQuaternion({90, 30, 0});
    // With x at 90, y and z turn about the same line, so many angle triples mean one rotation. The
    // test therefore measures the angle between the rotations instead of comparing components.
    EXPECT_LT(Angle(EulerToQuaternion(QuaternionToEuler(down)), down), 0.01f);
}

TEST(TransformTest, WorldPlacementComposesParents) {
    testkit::Harness h;
    GameObject* parent = CreateObject("Parent");
    parent->transform().SetLocalPosition({1, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = CreateObject("Child", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 1});
    // Forward one unit, scaled by 2, turned to the right, moved by the parent.
    ExpectNear(child->transform().position(), {3, 0, 0});
    // The inverse undoes the steps backwards: minus (1, 0, 0) gives (2, 0, 0), turning back gives
    // (0, 0, 2), and dividing by 2 gives (0, 0, 1).
    ExpectNear(parent->transform().InverseTransformPoint({3, 0, 0}), {0, 0, 1});
    // The w of 1 makes the matrix apply its translation; with 0 the parent's position would be
    // ignored.
    ExpectNear(Vector3(parent->transform().worldToLocalMatrix() * Vector4(3, 0, 0, 1)), {0, 0, 1});
    ExpectNear(child->transform().InverseTransformPoint({3, 0, 0}), {0, 0, 0});
    // Moving the parent moves the child.
    parent->transform().SetPosition({0, 5, 0});
    ExpectNear(child->transform().position(), {2, 5, 0});
}

TEST(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    testkit::Harness h;
    GameObject* parent = CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 0, 90});
    GameObject* a = CreateObject("A");
    a->transform().SetPosition({1, 1, 0});
    // Keeping the world placement means new local values: (1, 1, 0) less (10, 0, 0) is (-9, 1, 0),
    // which turned back by 90 about z is (1, 9, 0).
    a->transform().SetParent(&parent->transform(), true);
    ExpectNear(a->transform().position(), {1, 1, 0});
    ExpectNear(a->transform().eulerAngles(), {0, 0, 0}, 1e-3f);

    GameObject* b = CreateObject("B");
    b->transform().SetPosition({1, 0, 0});
    // Here the local numbers stay and the world ones change: (1, 0, 0) turned by 90 is (0, 1, 0),
    // plus the parent's (10, 0, 0).
    b->transform().SetParent(&parent->transform(), false);
    ExpectNear(b->transform().localPosition(), {1, 0, 0});
    ExpectNear(b->transform().position(), {10, 1, 0});

    // Back to the top level keeps the world placement.
    b->transform().SetParent(nullptr, true);
    ExpectNear(b->transform().position(), {10, 1, 0});
    EXPECT_EQ(parent->transform().childCount(), 1);
}

TEST(TransformTest, TextFormNamesTheObject) {
    testkit::Harness h;
    GameObject* o = CreateObject("Knife Holder");
    EXPECT_EQ(o->transform().ToString(), "Knife Holder (Transform)");
    EXPECT_EQ(TransformText(o->transform().parent()), "");
}

TEST(TransformTest, FindWalksAPath) {
    testkit::Harness h;
    GameObject* root = CreateObject("Root");
    GameObject* a = CreateObject("A", &root->transform());
    GameObject* b = CreateObject("B", &a->transform());
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
    EXPECT_EQ(root->transform().Find("A/C"), nullptr);
    // A path starts at the direct children, so a grandchild is not found by its bare name.
    EXPECT_EQ(root->transform().Find("B"), nullptr);
}

TEST(RandomTest, IntegerRangesExcludeTheUpperBoundAndFloatRangesIncludeIt) {
    testkit::Harness h;
    Random::Seed(7);
    int seen[3] = {0, 0, 0};
    // Started the wrong way round so that the first draw replaces both, unless it equals one of
    // them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(0, 3);
        // Must stop the test, not just record a failure, because v indexes the three-element array
        // below.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[v];
        const float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    // An even spread gives about 6667 each; 6000 leaves ample room for chance but catches a
    // lopsided range.
    for (int n : seen) EXPECT_GT(n, 6000);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random::Seed(99);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000));
    Random::Seed(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);
}

TEST(GameObjectTest, CompareTagMatchesTheWholeTagExactlyAndCopiesKeepIt) {
    // The reward panel tells its buttons apart by tag, instantiated copies included.
    testkit::Harness h;
    GameObject* button = CreateObject("DoubleCoins");
    EXPECT_TRUE(button->CompareTag("Untagged")) << "an object starts untagged";
    button->SetTag("ClaimNewItem");
    EXPECT_TRUE(button->CompareTag("ClaimNewItem"));
    // Covers different case, a trailing space, a prefix, empty text and the tag it had before.
    for (const char* other : {"claimnewitem", "ClaimNewItem ", "ClaimNew", "", "Untagged"}) {
        EXPECT_FALSE(button->CompareTag(other)) << "'" << other << "'";
    }
    GameObject* copy = Instantiate(*button);
    EXPECT_TRUE(copy->CompareTag("ClaimNewItem"));
}

}  // namespace
