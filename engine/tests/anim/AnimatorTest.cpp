/*
 * Checks that an Animator raises its clip events on the right frames and applies its curves. Make
 * builds an object with a Listener and an Animator holding two states; a test then steps the
 * harness and compares the calls that Listener noted. Frames count from 1 and last 1/8 s, so a
 * clip played from the start at full speed has reached frame * 0.125 s.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

// Receives animation events and notes the frame of each.
class Listener : public Component {
public:
    // Method name and frame number, in order of arrival. Mark adds its argument to the name, so
    // events with different arguments can be counted apart.
    std::vector<std::pair<std::string, std::int64_t>> heard;
    std::string playOnSwitch;

    void Hit() { heard.emplace_back("Hit", Time::frameCount()); }
    void Mark(int n) { heard.emplace_back("Mark" + std::to_string(n), Time::frameCount()); }
    // Starts another state from inside an event handler, while the animator is still going through
    // the old clip's events.
    void Switch() {
        heard.emplace_back("Switch", Time::frameCount());
        GetComponent<Animator>()->Play(playOnSwitch);
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& h : heard) n += h.first == name;
        return n;
    }
    std::vector<std::int64_t> Frames(const std::string& name) const {
        std::vector<std::int64_t> frames;
        for (const auto& h : heard) {
            if (h.first == name) frames.push_back(h.second);
        }
        return frames;
    }

    // Clip events name their method as a string, so the handlers are registered under those names.
    static void Describe(TypeInfo<Listener>& t) {
        t.method("Hit", &Listener::Hit).method("Mark", &Listener::Mark).method("Switch", &Listener::Switch);
    }
};

// A second receiver on the same object: every component with the method hears the event.
class Echo : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    static void Describe(TypeInfo<Echo>& t) { t.method("Hit", &Echo::Hit); }
};

AnimationClipPtr Clip(float length, bool loop, std::vector<AnimationEvent> events,
                      std::vector<AnimationCurve> curves = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    clip->loop = loop;
    clip->events = std::move(events);
    clip->curves = std::move(curves);
    return clip;
}

// The empty default argument is for handlers that take no parameter, such as Hit.
AnimationEvent Event(float time, const char* function, MethodArg argument = {}) {
    AnimationEvent e;
    e.time = time;
    e.functionName = function;
    e.argument = argument;
    return e;
}

// Frames of 1/8 s, exact in binary, so clip times land on frames.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Get().Register<Listener>("Listener");
        TypeRegistry::Get().Register<Echo>("Echo");
    }
    // An object with an animator playing `clip` as state "Main" (and "Other" for switching).
    Animator* Make(AnimationClipPtr clip, AnimationClipPtr other = nullptr) {
        object = CreateObject("Dancer");
        // Built while inactive, so that the animator already has its states when it becomes
        // active.
        object->SetActive(false);
        listener = object->AddComponent<Listener>();
        animator = object->AddComponent<Animator>();
        animator->states.push_back({"Main", std::move(clip), 1});
        // Tests that do not switch states get a silent clip of 1 s here.
        animator->states.push_back({"Other", other ? std::move(other) : Clip(1, false, {}), 1});
        object->SetActive(true);
        return animator;
    }

    // Googletest makes a new fixture for each test, so each has its own harness and its own frame
    // count.
    testkit::Harness harness{0.125f};
    GameObject* object = nullptr;
    Listener* listener = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, EventsFireOnTheFramesTheirTimesArePassedOncePerPass) {
    // Event times divided by 0.125 give the frames: 0.25 s is frame 2, 0.5 s frame 4 and 1 s frame
    // 8. The event at 0 belongs to the first frame, which covers the start of the clip.
    Make(Clip(1.0f, false,
              {Event(0, "Hit"), Event(0.25f, "Mark", 1), Event(0.5f, "Mark", 2), Event(1.0f, "Mark", 3)}));
    // 20 frames are 2.5 s, so the clip rests at its end for the last 12, and the exact lists below
    // show that nothing fires again.
    harness.Step(20);
    // The first frame plays from 0 to 0.125 s, the eighth reaches the end at 1 s.
    EXPECT_EQ(listener->Frames("Hit"), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(listener->Frames("Mark1"), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(listener->Frames("Mark2"), (std::vector<std::int64_t>{4}));
    EXPECT_EQ(listener->Frames("Mark3"), (std::vector<std::int64_t>{8}));
    EXPECT_TRUE(animator->finished());
    EXPECT_FLOAT_EQ(animator->stateTime(), 1.0f);

    animator->Play("Main");  // playing it again is a new pass
    harness.Step(8);
    EXPECT_EQ(listener->Count("Hit"), 2);
    EXPECT_EQ(listener->Count("Mark3"), 2);
}

TEST_F(AnimatorTest, SpeedZeroPausesTheClipAndItsEventsAndSpeedOneResumes) {
    AnimationCurve slide;
    slide.property = AnimatedProperty::LocalPosition;
    // 8 units in 1 s make one unit per frame, so x shows how many frames have been played.
    slide.keys = {{0, Vector3(0)}, {1, Vector3(8, 0, 0)}};
    Make(Clip(1.0f, false, {Event(0.5f, "Hit")}, {slide}));
    harness.Step(3);
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 3.0f);
    animator->speed = 0;
    // Ten frames without progress: x stays at 3 and the time at 3 * 0.125 = 0.375 s.
    harness.Step(10);
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.375f);
    EXPECT_EQ(listener->Count("Hit"), 0);
    animator->SetSpeed(1);
    harness.Step();
    // 3 played and 10 paused frames come first, so frame 14 is the one that reaches 0.5 s.
    EXPECT_EQ(listener->Frames("Hit"), (std::vector<std::int64_t>{14}));
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 4.0f);
    // Half speed takes two frames per eighth of a second.
    animator->speed = 0.5f;
    harness.Step(2);
    // Two frames of 0.0625 s added to 0.5 s.
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.625f);
}

TEST_F(AnimatorTest, ALoopingClipRaisesItsEventsOnEveryPassEvenInOneLongFrame) {
    // One pass takes four frames. The second event sits exactly on the end, where a loop could
    // lose it or raise it twice.
    Make(Clip(0.5f, true, {Event(0.25f, "Hit"), Event(0.5f, "Mark", 9)}));
    harness.Step(8);  // two passes
    // 0.25 s into each pass, so four frames apart.
    EXPECT_EQ(listener->Frames("Hit"), (std::vector<std::int64_t>{2, 6}));
    EXPECT_EQ(listener->Frames("Mark9"), (std::vector<std::int64_t>{4, 8}));
    // Called directly, without a harness step, so a single advance covers two whole passes and has
    // to raise both events in each.
    animator->Advance(1.0f);  // two more passes at once
    EXPECT_EQ(listener->Count("Hit"), 4);
    EXPECT_EQ(listener->Count("Mark9"), 4);
    EXPECT_FALSE(animator->finished());
}

TEST_F(AnimatorTest, EveryComponentWithTheMethodReceivesTheEvent) {
    Make(Clip(0.5f, false, {Event(0.25f, "Hit")}));
    // Added after the object became active, so the receivers are not limited to those present at
    // the start.
    Echo* echo = object->AddComponent<Echo>();
    harness.Step(4);
    EXPECT_EQ(listener->Count("Hit"), 1);
    EXPECT_EQ(echo->hits, 1);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsAWarningAndTheClipGoesOn) {
    Make(Clip(0.5f, false, {Event(0.125f, "NobodyListens"), Event(0.25f, "Hit")}));
    harness.Step(4);
    // The message is counted once, for the single time the event was passed, and the later event
    // still arrives.
    EXPECT_EQ(
        harness.log().Count(LogLevel::Warning, "Animation event 'NobodyListens' on 'Dancer' has no receiver"),
        1);
    EXPECT_EQ(listener->Count("Hit"), 1);
}

TEST_F(AnimatorTest, AHandlerThatPlaysAnotherStateEndsThePassOfTheOldOne) {
    // Switch and the first Mark share the time 0.25 s, and Switch stands first in the list. Its
    // handler changes the state, so even an event due at the same moment is dropped.
    Make(Clip(1.0f, false, {Event(0.25f, "Switch"), Event(0.25f, "Mark", 1), Event(0.5f, "Mark", 2)}),
         Clip(1.0f, false, {Event(0.25f, "Hit")}));
    listener->playOnSwitch = "Other";
    harness.Step(8);
    EXPECT_EQ(listener->Count("Switch"), 1);
    EXPECT_EQ(listener->Count("Mark1"), 0);
    EXPECT_EQ(listener->Count("Mark2"), 0);
    EXPECT_TRUE(animator->IsPlaying("Other") || animator->currentState()->name == "Other");
    // The new state starts on the next frame and passes its own event at 0.25 s two frames later.
    EXPECT_EQ(listener->Frames("Hit"), (std::vector<std::int64_t>{4}));
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndAnUnknownStateIsAnError) {
    Make(Clip(1.0f, false, {Event(0.5f, "Hit")}));
    harness.Step(2);
    animator->SetEnabled(false);
    harness.Step(10);
    // The two frames before the animator was disabled; the ten after it add nothing.
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.25f);
    EXPECT_EQ(listener->Count("Hit"), 0);
    animator->SetEnabled(true);
    // Goes on from 0.25 s, so two frames reach the event at 0.5 s.
    harness.Step(2);
    EXPECT_EQ(listener->Count("Hit"), 1);
    animator->Play("Missing");
    EXPECT_EQ(harness.log().Count(LogLevel::Error, "Animator on 'Dancer' has no state 'Missing'"), 1);
    // A failed Play leaves the current state as it was.
    EXPECT_EQ(animator->currentState()->name, "Main");
}

TEST_F(AnimatorTest, CurvesDriveChildTransformsActivityAndBlendShapeWeights) {
    GameObject* lid = nullptr;
    AnimationCurve rotate, scale, active, fill;
    rotate.path = "Lid";
    rotate.property = AnimatedProperty::LocalRotation;
    rotate.keys = {{0, Vector3(0)}, {1, Vector3(0, 0, 80)}};
    scale.path = "Lid";
    scale.property = AnimatedProperty::LocalScale;
    scale.keys = {{0, Vector3(1)}, {0.5f, Vector3(2)}, {1, Vector3(2)}};
    // Paths start at the animator's object and go down by child name, so this is the grandchild
    // Glow under Lid.
    active.path = "Lid/Glow";
    active.property = AnimatedProperty::Active;
    active.keys = {{0, Vector3(1, 0, 0)}, {0.5f, Vector3(0)}};
    fill.path = "Liquid";
    fill.property = AnimatedProperty::BlendShape;
    fill.blendShape = "Fill2";
    fill.keys = {{0, Vector3(0)}, {1, Vector3(100, 0, 0)}};
    Make(Clip(1.0f, false, {}, {rotate, scale, active, fill}));
    // The children are created after the animator became active, but before the first frame is
    // played.
    lid = CreateObject("Lid", &object->transform());
    GameObject* glow = CreateObject("Glow", &lid->transform());
    GameObject* liquid = CreateObject("Liquid", &object->transform());
    auto* skin = liquid->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = std::make_shared<Mesh>();
    // Two shapes, so the test shows that the curve finds its shape by name: Fill2 is index 1, and
    // Fill1 has to stay at 0.
    skin->sharedMesh->blendShapes = {{"Fill1", {}, {}, {}}, {"Fill2", {}, {}, {}}};

    harness.Step(2);  // 0.25 s
    // A quarter of the way: 80 * 0.25 = 20 degrees. The scale is halfway to its key at 0.5 s,
    // hence 1.5, and the weight is 100 * 0.25 = 25.
    EXPECT_NEAR(lid->transform().localEulerAngles().z, 20.0f, 1e-3f);
    EXPECT_NEAR(lid->transform().localScale().x, 1.5f, 1e-5f);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_NEAR(skin->GetBlendShapeWeight(1), 25.0f, 1e-4f);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 0.0f);
    harness.Step(3);  // 0.625 s: the activity key at 0.5 s holds
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_NEAR(lid->transform().localScale().y, 2.0f, 1e-5f);
    // 15 frames in all run past the end of the clip, where the last key's value stays.
    harness.Step(10);
    EXPECT_NEAR(skin->GetBlendShapeWeight(1), 100.0f, 1e-4f);
}
