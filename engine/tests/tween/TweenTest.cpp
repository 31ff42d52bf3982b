/*
 * Runs tweens through a simulated frame loop and checks the target's transform, the callbacks and
 * the system's count of live tweens at chosen frames. A test starts a tween, steps the harness by
 * whole frames and compares the outcome with the share of the duration that has passed. Timing is
 * thus counted in frames: 30 of them are half a second.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the harness exists before CreateObject runs
    // for the next one; keep this order.
    testkit::Harness h;  // 1/60 s a frame
    GameObject* o = CreateObject("Target");
};

TEST_F(TweenTest, LinearMoveReachesItsTargetExactlyAtItsDurationAndCompletesOnce) {
    int completions = 0;
    DOMove(o->transform(), {6, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    h.Step(30);
    EXPECT_NEAR(o->transform().position().x, 3.0f, 1e-4f);
    // Frame 59 of 60 must still fall short, at about 5.9; the next frame lands exactly on 6, with
    // no rounding left over.
    h.Step(29);
    EXPECT_LT(o->transform().position().x, 6.0f);
    EXPECT_EQ(completions, 0);
    h.Step(1);
    EXPECT_EQ(o->transform().position(), Vector3(6, 0, 0));
    EXPECT_EQ(completions, 1);
    h.Step(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(o->transform().position(), Vector3(6, 0, 0));
}

TEST_F(TweenTest, OutBackOvershootsThenSettles) {
    DOLocalMoveX(o->transform(), 1.0f, 1.0f).SetEase(Ease::OutBack);
    // The peak is sampled on every frame because the curve passes its end value only for a while
    // before coming back to it.
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        h.Step();
        highest = std::max(highest, o->transform().localPosition().x);
    }
    EXPECT_GT(highest, 1.05f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, FullTurnGoesAroundWhileShortestWayStaysPut) {
    GameObject* other = CreateObject("Other");
    DORotate(o->transform(), {0, 360, 0}, 1.0f, RotateMode::FastBeyond360);
    DORotate(other->transform(), {0, 360, 0}, 1.0f, RotateMode::Fast);
    h.Step(30);
    EXPECT_NEAR(o->transform().eulerAngles().y, 180.0f, 0.01f) << "half of a whole turn";
    // Compared as rotations, since an angle next to zero may also read as almost 360.
    EXPECT_LT(Angle(other->transform().rotation(), Quaternion(1, 0, 0, 0)), 0.01f)
        << "360 is where it already is";
}

TEST_F(TweenTest, IncrementalInfiniteLoopKeepsTurning) {
    DORotate(o->transform(), {0, 90, 0}, 0.5f, RotateMode::FastBeyond360).SetLoops(-1, LoopType::Incremental);
    h.Step(30);  // one play: 90
    EXPECT_NEAR(o->transform().eulerAngles().y, 90.0f, 0.01f);
    // A restarting loop would read 45 here, as each play would begin again from 0.
    h.Step(45);  // one and a half more: 225
    EXPECT_NEAR(o->transform().eulerAngles().y, 225.0f, 0.01f);
    h.Step(60);  // past a whole turn: 4.5 plays, 360 + 45
    EXPECT_NEAR(o->transform().eulerAngles().y, 45.0f, 0.01f);
}

TEST_F(TweenTest, RestartLoopPlaysTheGivenNumberOfTimes) {
    int completions = 0;
    DOLocalMoveX(o->transform(), 2.0f, 0.5f).SetLoops(3, LoopType::Restart).OnComplete([&] {
        ++completions;
    });
    // Three plays of 30 frames end at frame 90, and the completion runs once for the whole set,
    // not once a play.
    h.Step(45);  // halfway through the second play
    EXPECT_NEAR(o->transform().localPosition().x, 1.0f, 1e-4f);
    h.Step(45);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 2.0f);
}

TEST_F(TweenTest, ValueTweenCallsItsUpdateEveryFrame) {
    float value = -1;
    int updates = 0;
    DOValue(0.0f, 10.0f, 0.5f, [&](float v) { value = v; }).OnUpdate([&] { ++updates; });
    h.Step(15);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    EXPECT_EQ(updates, 15);
    // 35 frames have now passed but only 30 updates are counted: the finishing frame is the last
    // to call back.
    h.Step(20);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(updates, 30);
}

TEST_F(TweenTest, DestroyedTargetMidTweenDiesSilently) {
    int completions = 0, updates = 0;
    DOScale(o->transform(), 3.0f, 0.5f).OnComplete([&] { ++completions; }).OnUpdate([&] { ++updates; });
    h.Step(10);
    const int before = updates;
    Destroy(o);
    h.Step(60);
    EXPECT_EQ(completions, 0);
    EXPECT_LE(updates, before + 1);  // the frame of the Destroy still runs
    EXPECT_EQ(h.runtime().GetSystem<TweenSystem>()->ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    int completions = 0;
    Tween t = DOLocalMoveX(o->transform(), 4.0f, 1.0f).OnComplete([&] { ++completions; });
    h.Step(10);
    // Ten frames in, x is only about 0.67, so reaching 4 and completing happen inside this call,
    // before another step.
    t.Kill(true);
    EXPECT_EQ(o->transform().localPosition().x, 4.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    h.Step(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayPostponesTheStartAndItsStartValue) {
    Tween t = DOLocalMoveX(o->transform(), 1.0f, 0.5f).SetDelay(0.5f);
    h.Step(15);
    o->transform().SetLocalPosition({-1, 0, 0});  // moved before the tween begins: it starts from here
    // 45 frames are 0.75 s; less the delay, half of the tween has run, from -1 to 0. A start value
    // taken at creation would give 0.5.
    h.Step(15 + 15);
    EXPECT_NEAR(o->transform().localPosition().x, 0.0f, 1e-4f);
}

}  // namespace
