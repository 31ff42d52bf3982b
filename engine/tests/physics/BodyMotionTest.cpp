#include <cmath>

#include "PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

// Bullet integrates semi-implicitly (velocity first), so after time t a body under gravity g is
// behind the closed form by exactly g·dt·t/2; anything beyond that is a fault.
float IntegratorLag(float g, float t) {
    return 0.5f * g * PhysicsTest::kStep * t + 1e-3f;
}

using BodyMotionTest = PhysicsTest;

TEST_F(BodyMotionTest, DynamicBoxFallsAsHalfGTSquared) {
    Physics::SetGravity({0, -40, 0});
    GameObject* box = MakeBox("Box", {1, 30, -2}, Vector3(1), Body::Dynamic);
    for (int n = 1; n <= 40; ++n) {
        h.Step();
        const float t = n * kStep;
        const Vector3 p = box->transform().position();
        EXPECT_NEAR(p.y, 30.0f - 20.0f * t * t, IntegratorLag(40, t)) << "at t = " << t;
        EXPECT_FLOAT_EQ(p.x, 1.0f);
        EXPECT_FLOAT_EQ(p.z, -2.0f);
    }
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity.y, -40.0f * 40 * kStep, 1e-3f);
}

TEST_F(BodyMotionTest, KnockedLooseCellRisesForAQuarterSecondThenFalls) {
    Physics::SetGravity({0, -40, 0});
    // A row of kinematic cells sharing faces, as a cut layer leaves them.
    GameObject* left = MakeBox("Left", {-1, 0, 0}, Vector3(1), Body::Kinematic);
    GameObject* cell = MakeBox("Cell", {0, 0, 0}, Vector3(1), Body::Kinematic);
    GameObject* right = MakeBox("Right", {1, 0, 0}, Vector3(1), Body::Kinematic);
    h.Step(10);
    EXPECT_EQ(cell->transform().position(), Vector3(0, 0, 0));

    auto* body = cell->GetComponent<Rigidbody>();
    body->isKinematic = false;
    body->velocity = {0, 10, 0};
    float previous = 0, highest = 0, highestAt = 0;
    for (int n = 1; n <= 30; ++n) {
        h.Step();
        const float t = n * kStep;
        const float y = cell->transform().position().y;
        EXPECT_NEAR(y, 10.0f * t - 20.0f * t * t, IntegratorLag(40, t)) << "at t = " << t;
        if (t < 0.24f) {
            EXPECT_GT(y, previous) << "still rising at t = " << t;
        }
        if (t > 0.27f) {
            EXPECT_LT(y, previous) << "falling at t = " << t;
        }
        if (y > highest) highest = y, highestAt = t;
        previous = y;
    }
    EXPECT_NEAR(highestAt, 0.25f, kStep);
    EXPECT_EQ(left->transform().position(), Vector3(-1, 0, 0));
    EXPECT_EQ(right->transform().position(), Vector3(1, 0, 0));
}

TEST_F(BodyMotionTest, KinematicBodyNeverMovesByItself) {
    Physics::SetGravity({0, -40, 0});
    GameObject* platform = MakeBox("Platform", {0, 0, 0}, {4, 1, 4}, Body::Kinematic);
    platform->GetComponent<Rigidbody>()->velocity = {3, 3, 3};  // ignored while kinematic
    GameObject* crate = MakeBox("Crate", {0.3f, 3, 0}, Vector3(1), Body::Dynamic);
    h.Step(100);
    EXPECT_EQ(platform->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(platform->transform().rotation(), Quaternion(1, 0, 0, 0));
    // The crate landed on it and rests there: on top of the platform, not through it.
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.05f);
}

TEST_F(BodyMotionTest, BodyWithoutGravityKeepsItsVelocity) {
    Physics::SetGravity({0, -40, 0});
    GameObject* box = MakeBox("Drifter", {0, 0, 0}, Vector3(1), Body::Dynamic);
    auto* body = box->GetComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = {2, 0, 0};
    h.Step(50);
    EXPECT_NEAR(box->transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(box->transform().position().y, 0.0f, 1e-5f);
}

TEST_F(BodyMotionTest, GravityChangeReachesBodiesAlreadyFalling) {
    GameObject* box = MakeBox("Box", {0, 0, 0}, Vector3(1), Body::Dynamic);
    h.Step();
    EXPECT_LT(box->GetComponent<Rigidbody>()->velocity.y, 0.0f);
    Physics::SetGravity({0, 0, 0});
    const float before = box->GetComponent<Rigidbody>()->velocity.y;
    h.Step(5);
    EXPECT_FLOAT_EQ(box->GetComponent<Rigidbody>()->velocity.y, before);
    EXPECT_EQ(Physics::gravity(), Vector3(0, 0, 0));
}

TEST_F(BodyMotionTest, KinematicBodyFollowsItsTransformAndItsNewParent) {
    GameObject* holder = CreateObject("Holder");
    holder->transform().SetPosition({10, 0, 0});
    GameObject* cell = MakeBox("Cell", {0, 0, 0}, Vector3(1), Body::Kinematic);
    h.Step();
    // Re-parented keeping its local placement: its world position is now the holder's.
    cell->transform().SetParent(&holder->transform(), false);
    h.Step();
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, Vector3(0.2f)).empty());
    ASSERT_EQ(Physics::OverlapBox({10, 0, 0}, Vector3(0.2f)).size(), 1u);
    // Moving the parent moves it too, and a falling box lands on it there.
    holder->transform().SetPosition({10, 5, 0});
    GameObject* crate = MakeBox("Crate", {10, 8, 0}, Vector3(1), Body::Dynamic);
    Physics::SetGravity({0, -40, 0});
    h.Step(80);
    EXPECT_EQ(cell->transform().position(), Vector3(10, 5, 0));
    EXPECT_NEAR(crate->transform().position().y, 6.0f, 0.05f);
}

TEST_F(BodyMotionTest, DynamicBodyTurnsAboutItsBoxNotTheObjectOrigin) {
    // A freshly cut cell keeps the block's origin, so its box sits away from its own origin.
    Physics::SetGravity({0, 0, 0});
    GameObject* cell = CreateObject("Cell");
    auto* box = cell->AddComponent<BoxCollider>();
    box->center = {5, 0, 0};
    box->size = Vector3(1);
    auto* body = cell->AddComponent<Rigidbody>();
    body->angularVelocity = {0, 3, 0};
    h.Step(30);
    // The box spun in place: it is still found around (5, 0, 0).
    EXPECT_EQ(Physics::OverlapBox({5, 0, 0}, Vector3(0.1f)).size(), 1u);
    EXPECT_NEAR(cell->transform().TransformPoint(box->center).x, 5.0f, 1e-3f);
}

TEST_F(BodyMotionTest, TeleportingADynamicBodyMovesIt) {
    Physics::SetGravity({0, 0, 0});
    GameObject* box = MakeBox("Box", {0, 0, 0}, Vector3(1), Body::Dynamic);
    h.Step();
    box->transform().SetPosition({0, 0, 20});
    h.Step();
    EXPECT_NEAR(box->transform().position().z, 20.0f, 1e-4f);
}

TEST_F(BodyMotionTest, NonPositiveMassIsReportedAndSimulatedAsOne) {
    Physics::SetGravity({0, -40, 0});
    GameObject* box = MakeBox("Weightless", {0, 0, 0}, Vector3(1), Body::Dynamic);
    box->GetComponent<Rigidbody>()->mass = 0;
    h.Step(5);
    EXPECT_GE(h.log().Count(LogLevel::Error, "Weightless"), 1);
    EXPECT_LT(box->transform().position().y, 0.0f);
}

}  // namespace

namespace {

// Whatever the frame rate, the world advances in steps of 0.02 s: one second is fifty steps.
TEST(FixedStepTest, OneSecondIsFiftyStepsAtAnyFrameRate) {
    for (const float frame : {1.0f / 60.0f, 0.02f, 0.05f, 1.0f / 30.0f}) {
        testkit::Harness h(frame);
        Physics::SetGravity({0, -40, 0});
        GameObject* box = MakeBox("Box", {0, 0, 0}, Vector3(1), Body::Dynamic);
        h.StepSeconds(1.0f);
        EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity.y, -40.0f, 1e-3f)
            << "frames of " << frame << " s";
    }
}

}  // namespace

namespace {

// The same scene stepped twice gives the same poses to the last bit: a replay of the same input
// script must give the same game.
TEST(DeterminismTest, SamePileTwiceGivesTheSamePoses) {
    auto run = [] {
        testkit::Harness h(0.02f);
        Physics::SetGravity({0, -40, 0});
        MakeBox("Floor", {0, -1, 0}, {20, 1, 20});
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 30; ++i) {
            boxes.push_back(MakeBox("Box", {float(i % 3) * 0.7f, 1.0f + float(i) * 1.1f, float(i % 5) * 0.3f},
                                    Vector3(1), Body::Dynamic, {float(i) * 7, 0, float(i) * 3}));
        }
        h.Step(120);
        std::vector<float> poses;
        for (GameObject* b : boxes) {
            const Vector3 p = b->transform().position();
            const Quaternion q = b->transform().rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return poses;
    };
    const std::vector<float> first = run();
    EXPECT_EQ(first, run());
}

}  // namespace
