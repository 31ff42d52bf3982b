#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/physics/Collision.h"
#include "engine/tween/Tween.h"

using namespace engine;
using namespace physics_test;

namespace {

// What one object heard, kept by the test so that it outlives the object.
struct Heard {
    std::vector<std::string> others;
    Collision last;
};

// Remembers every collision-enter it receives.
class ContactLog : public Component {
public:
    void OnCollisionEnter(const Collision& c) override {
        Heard& h = sink ? *sink : own;
        h.others.push_back(c.gameObject ? c.gameObject->name() : "<none>");
        h.last = c;
    }
    Heard* sink = nullptr;
    Heard own;
    const std::vector<std::string>& others() const { return own.others; }
    const Collision& last() const { return own.last; }
};

// Destroys whatever lands on it, as the catcher under the soap does.
class Catcher : public Component {
public:
    void OnCollisionEnter(const Collision& c) override {
        ++caught;
        Destroy(c.gameObject);
    }
    int caught = 0;
};

// Answers a landing with a tween and a new collider, both made during the physics step.
class Splasher : public Component {
public:
    void OnCollisionEnter(const Collision&) override {
        if (splash) return;
        splash = CreateObject("Splash");
        splash->AddComponent<BoxCollider>();
        DOMove(splash->transform(), {0, 10, 0}, 0.1f);
    }
    Ref<GameObject> splash;
};

// A module that joined the frame after the physics world.
class StepCounter : public System {
public:
    const char* Name() const override { return "StepCounter"; }
    void OnFixedStep(float) override { ++steps; }
    int steps = 0;
};

using CollisionEventTest = PhysicsTest;

TEST_F(CollisionEventTest, FallingCellReachingTheCatcherIsCaughtOnce) {
    Physics::SetGravity({0, -40, 0});
    GameObject* catcher = MakeBox("Catcher", {0, -5, 0}, {20, 1, 20});
    auto* catching = catcher->AddComponent<Catcher>();
    GameObject* cell = MakeBox("Cell", {0, 2, 0}, Vector3(0.5f), Body::Dynamic);
    Heard cellHeard;
    cell->AddComponent<ContactLog>()->sink = &cellHeard;
    Ref<GameObject> cellRef = cell;

    // From y = 2 to the catcher's top at -4.5 (bottom face at 2 - 0.25): about 0.56 s.
    ASSERT_TRUE(h.StepUntil([&] { return catching->caught > 0; }, 60));
    EXPECT_NEAR(h.frame() * kStep, 0.56f, 0.06f);
    EXPECT_EQ(catching->caught, 1);
    // The cell heard of it too, in the same step, though the catcher had already destroyed it.
    ASSERT_EQ(cellHeard.others, std::vector<std::string>{"Catcher"});
    EXPECT_NEAR(cellHeard.last.normal.y, 1.0f, 1e-3f);  // from the catcher toward the cell
    EXPECT_EQ(cellHeard.last.rigidbody, nullptr);       // the catcher has no body
    EXPECT_FALSE(cellRef);                              // destroyed at the end of that frame
    h.Step(20);
    EXPECT_EQ(catching->caught, 1);
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 0u);
}

TEST_F(CollisionEventTest, ARestingBoxEntersOnceAndBothSidesHearIt) {
    Physics::SetGravity({0, -40, 0});
    GameObject* floor = MakeBox("Floor", {0, 0, 0}, {10, 1, 10});
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* crate = MakeBox("Crate", {0, 2, 0}, Vector3(1), Body::Dynamic);
    auto* crateLog = crate->AddComponent<ContactLog>();
    h.Step(150);  // lands, settles and rests for seconds
    ASSERT_EQ(floorLog->others(), std::vector<std::string>{"Crate"});
    ASSERT_EQ(crateLog->others(), std::vector<std::string>{"Floor"});
    EXPECT_EQ(floorLog->last().rigidbody, crate->GetComponent<Rigidbody>());
    EXPECT_EQ(floorLog->last().collider, crate->GetComponent<BoxCollider>());
    EXPECT_NEAR(floorLog->last().normal.y, -1.0f, 1e-3f);
    // Lifted off and dropped again: a second contact.
    crate->transform().SetPosition({0, 3, 0});
    h.Step(60);
    EXPECT_EQ(floorLog->others().size(), 2u);
}

TEST_F(CollisionEventTest, HandlersMayStartTweensAndAddColliders) {
    Physics::SetGravity({0, -40, 0});
    auto* floor = MakeBox("Floor", {0, 0, 0}, {10, 1, 10})->AddComponent<Splasher>();
    MakeBox("Crate", {0, 2, 0}, Vector3(1), Body::Dynamic);
    auto counter = std::make_unique<StepCounter>();
    StepCounter* steps = counter.get();
    h.runtime().AddSystem(std::move(counter));
    // The first tween of the run is started from inside the step: the tween module joins the frame then.
    ASSERT_TRUE(h.StepUntil([&] { return bool(floor->splash); }, 60));
    h.Step(10);
    EXPECT_EQ(steps->steps, h.frame());  // the modules after physics still ran every step
    EXPECT_NEAR(floor->splash->transform().position().y, 10.0f, 1e-4f);
    EXPECT_EQ(Physics::OverlapBox({0, 10, 0}, Vector3(0.1f)).size(), 1u);
}

TEST_F(CollisionEventTest, NoEventWithoutADynamicBody) {
    struct Case {
        const char* what;
        Body a, b;
        int expected;
    };
    const Case cases[] = {
        {"static against static", Body::None, Body::None, 0},
        {"kinematic against static", Body::Kinematic, Body::None, 0},
        {"kinematic against kinematic", Body::Kinematic, Body::Kinematic, 0},
        {"dynamic against kinematic", Body::Dynamic, Body::Kinematic, 1},
        {"dynamic against dynamic", Body::Dynamic, Body::Dynamic, 1},
    };
    for (const Case& c : cases) {
        testkit::Harness local(kStep);
        Physics::SetGravity({0, 0, 0});
        // Overlapping by a tenth from the start.
        GameObject* a = MakeBox("A", {0, 0, 0}, Vector3(1), c.a);
        GameObject* b = MakeBox("B", {0.9f, 0, 0}, Vector3(1), c.b);
        auto* logA = a->AddComponent<ContactLog>();
        auto* logB = b->AddComponent<ContactLog>();
        local.Step(10);
        EXPECT_EQ(static_cast<int>(logA->others().size()), c.expected) << c.what;
        EXPECT_EQ(static_cast<int>(logB->others().size()), c.expected) << c.what;
    }
}

TEST_F(CollisionEventTest, KnockedCellHitsTheCellBelowIt) {
    Physics::SetGravity({0, -40, 0});
    // Two kinematic cells, one above the other with a gap; the top one is thrown up and lands on the
    // one below. (Cells that share a face touch already, and would begin their contact at once.)
    MakeBox("Below", {0, 0, 0}, Vector3(1), Body::Kinematic);
    GameObject* top = MakeBox("Top", {0, 1.2f, 0}, Vector3(1), Body::Kinematic);
    auto* topLog = top->AddComponent<ContactLog>();
    h.Step(5);
    EXPECT_TRUE(topLog->others().empty());
    auto* body = top->GetComponent<Rigidbody>();
    body->isKinematic = false;
    body->velocity = {0, 10, 0};
    h.Step(60);
    EXPECT_EQ(topLog->others(), std::vector<std::string>{"Below"});
    EXPECT_NEAR(top->transform().position().y, 1.0f, 0.05f);
}

}  // namespace
