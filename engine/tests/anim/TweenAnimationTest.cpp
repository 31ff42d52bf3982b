/*
 * Plays TweenAnimation components on a harness clock and checks when they start, where they leave
 * the panel and how often they report completion. The fixture builds an inactive panel holding a
 * Finisher and a tween, lets the test change the tween's settings, then activates the panel. With
 * steps of 0.125 s and a tween of 0.5 s, four steps play it through. The completion binding names
 * its component and method as text, so Finisher is registered before a panel is made.
 */
#include <gtest/gtest.h>

#include "engine/anim/TweenAnimation.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

// Counts completions rather than setting a flag, so a tween that finishes twice shows up as 2.
class Finisher : public Component {
public:
    int done = 0;
    void Done() { ++done; }
    static void Describe(TypeInfo<Finisher>& t) { t.method("Done", &Finisher::Done); }
};

class TweenAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { TypeRegistry::Get().Register<Finisher>("Finisher"); }

    // A panel at (1, 0, 0) whose tween animation is set up by `setup` before it is enabled.
    TweenAnimation* Make(const std::function<void(TweenAnimation&)>& setup) {
        panel = CreateObject("Panel");
        panel->transform().SetLocalPosition(Vector3(1, 0, 0));
        // Inactive while it is put together; otherwise the tween could be enabled before its
        // fields are set.
        panel->SetActive(false);
        finisher = panel->AddComponent<Finisher>();
        animation = panel->AddComponent<TweenAnimation>();
        animation->animationType = TweenAnimationType::LocalMove;
        animation->endValue = Vector3(1, 4, 0);
        animation->duration = 0.5f;
        animation->ease = Ease::Linear;
        animation->onComplete.push_back({panel, "Finisher", "Done", {}});
        setup(*animation);
        panel->SetActive(true);
        return animation;
    }

    testkit::Harness harness{0.125f};
    GameObject* panel = nullptr;
    Finisher* finisher = nullptr;
    TweenAnimation* animation = nullptr;
};

}  // namespace

TEST_F(TweenAnimationTest, PlaysWhenEnabledAndCallsItsCompletionBindingOnce) {
    Make([](TweenAnimation&) {});
    // A quarter second of a half-second linear move from 0 to 4 gives y = 4 * 0.25 / 0.5 = 2.
    harness.Step(2);
    EXPECT_NEAR(panel->transform().localPosition().y, 2.0f, 1e-4f);
    EXPECT_EQ(finisher->done, 0);
    harness.Step(2);
    EXPECT_NEAR(panel->transform().localPosition().y, 4.0f, 1e-5f);
    EXPECT_EQ(finisher->done, 1);
    harness.Step(4);
    EXPECT_EQ(finisher->done, 1);
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(TweenAnimationTest, StartsOnlyWhenTheGameAsksUnlessAutoPlay) {
    int listened = 0;
    Make([](TweenAnimation& a) { a.autoPlay = false; });
    animation->AddCompletionListener([&] { ++listened; });
    harness.Step(4);
    EXPECT_EQ(panel->transform().localPosition(), Vector3(1, 0, 0));
    animation->DOPlay();
    animation->DOPlay();  // already running: no second tween
    harness.Step(4);
    EXPECT_NEAR(panel->transform().localPosition().y, 4.0f, 1e-5f);
    EXPECT_EQ(finisher->done, 1);
    EXPECT_EQ(listened, 1);
    // Restarting puts the panel back where the animation began and plays it again.
    animation->DORestart();
    EXPECT_EQ(panel->transform().localPosition(), Vector3(1, 0, 0));
    harness.Step(4);
    EXPECT_EQ(finisher->done, 2);
}

TEST_F(TweenAnimationTest, RelativeAndFromAnimationsStartAndEndWhereTheySay) {
    struct Case {
        bool relative, from;
        float startY, endY;
    };
    const Case cases[] = {{false, false, 0, 4}, {true, false, 0, 4}, {false, true, 4, 0}, {true, true, 4, 0}};
    for (const Case& c : cases) {
        Make([&](TweenAnimation& a) {
            a.isRelative = c.relative;
            a.isFrom = c.from;
            // A relative end is an offset: (1, 0, 0) + (0, 4, 0) is the same goal as the absolute
            // (1, 4, 0), so both kinds share their expected numbers.
            a.endValue = c.relative ? Vector3(0, 4, 0) : Vector3(1, 4, 0);
        });
        // No step has run since activation: a from-animation must already stand at its far end.
        EXPECT_NEAR(panel->transform().localPosition().y, c.startY, 1e-5f) << c.relative << c.from;
        harness.Step(4);
        EXPECT_NEAR(panel->transform().localPosition().y, c.endY, 1e-5f) << c.relative << c.from;
        EXPECT_NEAR(panel->transform().localPosition().x, 1.0f, 1e-5f) << c.relative << c.from;
        Destroy(panel);
        harness.Step();
    }
}

TEST_F(TweenAnimationTest, DisablingStopsItWithoutCompletingAndACopyPlaysOnItsOwn) {
    Make([](TweenAnimation& a) { a.animationType = TweenAnimationType::Scale, a.endValue = Vector3(3); });
    harness.Step(2);
    // Copied halfway, at scale 1 + (3 - 1) * 0.5 = 2, which is where the stopped panel must stay.
    GameObject* copy = Instantiate(*panel);
    panel->SetActive(false);
    harness.Step(8);
    EXPECT_EQ(finisher->done, 0);
    EXPECT_NEAR(panel->transform().localScale().x, 2.0f, 1e-4f);
    // The copy runs a tween of its own to the end, and its completion binding leads to the copy.
    EXPECT_NEAR(copy->transform().localScale().x, 3.0f, 1e-4f);
    EXPECT_EQ(copy->GetComponent<Finisher>()->done, 1);
}
