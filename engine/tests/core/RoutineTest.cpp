/*
 * Runs coroutines through a test harness one fixed frame at a time, checking the exact frame on
 * which each wait resumes and what ends a routine early. The Waiter component supplies the routine
 * bodies and records its progress in its own fields. Each test starts one with StartCoroutine,
 * steps the harness, then reads those fields or the runtime's routine count.
 */
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "testkit/Harness.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

class Waiter : public Component {
public:
    std::vector<std::int64_t> resumedAt;
    bool finished = false;

    Routine Waits() {
        co_await NextFrame{};
        resumedAt.push_back(Time::frameCount());
        co_await WaitSeconds{0.5f};
        resumedAt.push_back(Time::frameCount());
        co_await Delay{1000ms};
        resumedAt.push_back(Time::frameCount());
        // Awaiting another routine holds this one until the child ends, then goes on in that same
        // frame: 92 + 6 = 98, with no extra frame for the hand-over.
        co_await Child();
        resumedAt.push_back(Time::frameCount());
        finished = true;
    }
    Routine Child() { co_await WaitSeconds{0.1f}; }
    // Has no end of its own, so a count of zero later can only come from its owner going away.
    Routine Forever() {
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    int ticks = 0;
};

TEST(RoutineTest, EachWaitResumesOnTheRightFrame) {
    testkit::Harness h;  // 1/60 s a frame
    auto* w = CreateObject("W")->AddComponent<Waiter>();
    h.Step();  // frame 1
    // The body runs at once up to its first co_await, so NextFrame counts from frame 1.
    w->StartCoroutine(w->Waits());
    h.Step(200);
    // frame 1 -> next frame 2; +0.5 s = 30 frames -> 32; +1000 ms = 60 frames -> 92; +0.1 s = 6 frames -> 98.
    EXPECT_EQ(w->resumedAt, (std::vector<std::int64_t>{2, 32, 92, 98}));
    EXPECT_TRUE(w->finished);
    EXPECT_EQ(h.runtime().RoutineCount(), 0u);
}

TEST(RoutineTest, ScaledWaitFollowsTimeScaleAndDelayDoesNot) {
    testkit::Harness h;
    auto* w = CreateObject("W")->AddComponent<Waiter>();
    Time::SetTimeScale(0.5f);
    w->StartCoroutine(w->Waits());  // frame 0
    h.Step(400);
    // next frame 1; 0.5 s at half speed = 60 frames -> 61; 1000 ms unscaled -> 121; 0.1 s scaled = 12 -> 133.
    EXPECT_EQ(w->resumedAt, (std::vector<std::int64_t>{1, 61, 121, 133}));
}

TEST(RoutineTest, RoutineDiesWithItsObject) {
    testkit::Harness h;
    GameObject* o = CreateObject("W");
    auto* w = o->AddComponent<Waiter>();
    w->StartCoroutine(w->Forever());
    h.Step(3);
    EXPECT_EQ(w->ticks, 4);  // once at the start, then every frame
    Destroy(o);
    // The object may be gone after this step, so the check asks the runtime and no longer touches
    // w.
    h.Step(3);
    EXPECT_EQ(h.runtime().RoutineCount(), 0u);
}

TEST(RoutineTest, RoutineDiesWithTheScene) {
    testkit::Harness h;
    h.runtime().RegisterScene("A", [] {
        auto* w = CreateObject("W")->AddComponent<Waiter>();
        w->StartCoroutine(w->Forever());
    });
    h.runtime().RegisterScene("B", [] {});
    ASSERT_TRUE(h.runtime().LoadSceneNow("A"));
    h.Step(2);
    // Shows the routine is alive before the switch; otherwise the zero below would prove nothing.
    EXPECT_EQ(h.runtime().RoutineCount(), 1u);
    SceneManager::LoadScene("B");
    h.Step(2);
    EXPECT_EQ(h.runtime().RoutineCount(), 0u);
}

}  // namespace
