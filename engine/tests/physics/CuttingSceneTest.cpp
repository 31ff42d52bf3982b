#include <algorithm>

#include "PhysicsTestUtil.h"
#include "engine/physics/Collision.h"

using namespace engine;
using namespace physics_test;

namespace {

// Every frame, knocks loose the kinematic cells that its box touches, throwing them upward.
class Blade : public Component {
public:
    Vector3 halfExtents{0.05f, 0.5f, 3.0f};
    int knocked = 0;
    void Update() override {
        for (Collider* c : Physics::OverlapBox(transform().position(), halfExtents, transform().rotation())) {
            Rigidbody* body = c->attachedRigidbody();
            if (!body || !body->isKinematic) continue;
            body->isKinematic = false;
            body->velocity = {0, 10, 0};
            ++knocked;
        }
    }
};

// Destroys whatever lands on it, except the blade.
class Catcher : public Component {
public:
    int caught = 0;
    void OnCollisionEnter(const Collision& c) override {
        if (c.gameObject->GetComponent<Blade>()) return;
        ++caught;
        Destroy(c.gameObject);
    }
};

// A layer of cells over an emptied block, a blade swept across it, a catcher underneath: the
// cells the blade passes over fly up, fall back through their own gaps and are caught; the rest
// stay where they are.
TEST_F(PhysicsTest, SweptBladeKnocksCellsLooseAndTheCatcherTakesThem) {
    Physics::SetGravity({0, -40, 0});
    GameObject* layer = CreateObject("finalPartsParent");
    for (int z = 0; z < 6; ++z) {
        for (int x = 0; x < 8; ++x) {
            GameObject* cell = MakeBox("Cell", {float(x), 0, float(z)}, Vector3(1), Body::Kinematic);
            cell->transform().SetParent(&layer->transform());
        }
    }
    GameObject* catcher = MakeBox("Catcher", {3.5f, -8, 2.5f}, {40, 1, 40});
    auto* catching = catcher->AddComponent<Catcher>();
    GameObject* blade = MakeBox("Blade", {-1, 0.2f, 2.5f}, {0.1f, 1, 6});
    auto* cutting = blade->AddComponent<Blade>();
    h.Step();

    // Across the first four columns (x = 0 … 3), a little each frame.
    for (int i = 0; i < 44; ++i) {  // its near face stops at x = 3.45, short of column 4
        blade->transform().Translate({0.1f, 0, 0}, true);
        h.Step();
    }
    EXPECT_EQ(cutting->knocked, 24);
    // The finger lifts and the blade goes home. The knocked cells fall to the catcher, except any that the
    // moving blade pushed onto the uncut columns: those rest on top of them.
    blade->transform().SetPosition({-5, 0.2f, 2.5f});
    h.StepSeconds(3);
    int untouched = 0;
    int restingOnTop = 0;
    for (Transform* cell : layer->transform().children()) {
        if (cell->gameObject().GetComponent<Rigidbody>()->isKinematic) {
            // The cells the blade never reached did not move.
            ++untouched;
            EXPECT_GE(cell->position().x, 4.0f - 1e-4f);
            EXPECT_EQ(cell->position().y, 0.0f);
        } else {
            ++restingOnTop;
            EXPECT_GE(cell->position().x, 3.5f);
            EXPECT_NEAR(cell->position().y, 1.0f, 0.05f);
        }
    }
    EXPECT_EQ(untouched, 24);
    EXPECT_EQ(catching->caught + restingOnTop, 24);
    EXPECT_TRUE(blade);
    EXPECT_EQ(blade->transform().position(), Vector3(-5, 0.2f, 2.5f));
}

}  // namespace
