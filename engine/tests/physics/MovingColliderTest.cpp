#include <cmath>

#include "PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

using MovingColliderTest = PhysicsTest;

struct Sweep {
    const char* what;
    float speed;  // of the pusher along +x, units per second
};

// A body-less box moved by its transform (as the knife is) against a unit cell resting on the floor,
// its face touching the cell's at the start and swept 2 units along x.
TEST_F(MovingColliderTest, MovedStaticBoxPushesARestingBodyAlong) {
    const Sweep cases[] = {
        {"still", 0},
        {"slow", 1},
        {"walking pace", 4},
        {"knife stroke", 10},
    };
    constexpr float kSweep = 2.0f;
    constexpr float kPusherHalf = 0.25f;
    for (const Sweep& c : cases) {
        testkit::Harness local(kStep);
        MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
        GameObject* cell = MakeBox("Cell", {0, 0.5f, 0}, Vector3(1), Body::Dynamic);
        GameObject* pusher = MakeBox("Pusher", {-0.5f - kPusherHalf, 0.6f, 0}, {2 * kPusherHalf, 1, 2});
        for (int n = 0; n < 30; ++n) local.Step();  // the cell settles and may fall asleep
        const Vector3 start = cell->transform().position();
        ASSERT_NEAR(start.x, 0, 0.01f) << c.what;
        const int frames = c.speed > 0 ? static_cast<int>(std::ceil(kSweep / (c.speed * kStep))) : 100;
        float pusherX = pusher->transform().position().x;
        for (int n = 0; n < frames; ++n) {
            pusherX += c.speed * kStep;
            pusher->transform().SetPosition({pusherX, 0.6f, 0});
            local.Step();
        }
        const Vector3 end = cell->transform().position();
        const float pusherFront = pusherX + kPusherHalf;
        if (c.speed == 0) {
            EXPECT_NEAR(end.x, start.x, 0.01f) << c.what;
        } else {
            // The cell is ahead of the pusher's face, not inside or behind it.
            EXPECT_GT(end.x, pusherFront + 0.5f - 0.06f) << c.what << ": cell at " << end.x;
        }
        EXPECT_NEAR(end.y, 0.5f, 0.1f) << c.what << ": pushed into or off the floor";
    }
}

// Once moved, the collider is simulated as a moving body; queries still see where it is this frame.
TEST_F(MovingColliderTest, OverlapBoxSeesAMovingColliderWhereItIsThisFrame) {
    GameObject* knife = MakeBox("Knife box", {0, 0, 0});
    h.Step();
    for (int n = 1; n <= 3; ++n) {
        knife->transform().SetPosition({0, 0, 2.0f * n});
        const auto atNew = Physics::OverlapBox({0, 0, 2.0f * n}, Vector3(0.1f));
        ASSERT_EQ(atNew.size(), 1u) << "move " << n;
        EXPECT_EQ(atNew[0]->name(), "Knife box");
        EXPECT_TRUE(Physics::OverlapBox({0, 0, 2.0f * (n - 1)}, Vector3(0.1f)).empty()) << "move " << n;
        h.Step();
        EXPECT_EQ(Physics::OverlapBox({0, 0, 2.0f * n}, Vector3(0.1f)).size(), 1u) << "after step " << n;
    }
}

}  // namespace
