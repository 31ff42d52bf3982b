/*
 * Checks what a ParticleSystem emits, how its particles move, fade and die, and how stopping,
 * hiding and copying affect them. Systems are configured while their object is inactive, then
 * started by activating it, and the harness advances time in fixed steps. Counts follow from rate
 * times time, while Emit adds particles at once where a test needs an exact number. Most
 * expectations are worked out by hand from the settings, so a change of step length or of the
 * defaults set in Make can shift them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "testkit/Harness.h"

namespace {

using namespace engine;

// Steps of 1/50 s: whole numbers of steps reach the times below exactly enough.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() : harness(0.02f) {}
    // The object is inactive while setup runs, so the system sees its final settings when it
    // starts. Before that, speed is set to 0 and lifetime to 100 s: particles stay where they
    // appear and outlive the longest run here, so counts show emission alone unless setup chooses
    // otherwise.
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& setup) {
        GameObject* o = CreateObject("Effect");
        o->SetActive(false);
        auto* p = o->AddComponent<ParticleSystem>();
        p->startSpeed = {0, 0};
        p->startLifetime = {100, 100};
        setup(*p);
        o->SetActive(true);
        return p;
    }
    testkit::Harness harness;
};

TEST_F(ParticleSystemTest, EmissionOverTimeAndBurstsGiveTheirCounts) {
    struct Case {
        const char* what;
        std::function<void(ParticleSystem&)> setup;
        float seconds;
        int expected;
    };
    const Case cases[] = {
        {"20 a second for 1 s", [](ParticleSystem& p) { p.rateOverTime = 20; }, 1.0f, 20},
        {"a burst at the start",
         [](ParticleSystem& p) {
             p.rateOverTime = 0;
             // The burst's values are start time, particle count, number of cycles and seconds
             // between cycles.
             p.bursts = {{0, 30, 1, 0.1f}};
         },
         0.1f, 30},
        {"a burst not yet due",
         [](ParticleSystem& p) {
             p.rateOverTime = 0;
             p.bursts = {{0.5f, 30, 1, 0.1f}};
         },
         0.4f, 0},
        {"three cycles of a burst",
         [](ParticleSystem& p) {
             p.rateOverTime = 0;
             // 5 particles at 0, 0.2 and 0.4 s make 15; the rest of the second adds none.
             p.bursts = {{0, 5, 3, 0.2f}};
         },
         1.0f, 15},
        {"a burst each loop",
         [](ParticleSystem& p) {
             p.rateOverTime = 0;
             p.duration = 1;
             // With a loop of 1 s the burst comes at 0, 1 and 2 s, so 2.5 s give 3 * 4 = 12.
             p.bursts = {{0, 4, 1, 0.1f}};
         },
         2.5f, 12},
        {"no more than the cap",
         [](ParticleSystem& p) {
             p.rateOverTime = 1000;
             // The rate alone would give 1000 in this second; with lifetimes of 100 s none die to
             // make room, so the count stays at the cap.
             p.maxParticles = 50;
         },
         1.0f, 50},
        {"emission stops after a single loop",
         [](ParticleSystem& p) {
             p.rateOverTime = 10;
             p.duration = 1;
             // 10 a second for the single 1 s loop gives 10, and the two seconds after it add
             // nothing.
             p.looping = false;
         },
         3.0f, 10},
        {"not playing on awake",
         [](ParticleSystem& p) {
             p.rateOverTime = 10;
             p.playOnAwake = false;
         },
         1.0f, 0},
    };
    for (const Case& c : cases) {
        ParticleSystem* p = Make(c.setup);
        harness.StepSeconds(c.seconds);
        EXPECT_EQ(p->particleCount(), c.expected) << c.what;
        Destroy(&p->gameObject());
        harness.Step();
    }
}

TEST_F(ParticleSystemTest, ParticlesFallWithGravityAndDieAtTheEndOfTheirLife) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.rateOverTime = 0;
        s.gravityModifier = 2;
        s.startLifetime = {1, 1};
        s.shapeRadius = 0;
        s.worldSpace = true;
        s.looping = false;
        s.duration = 0.5f;
    });
    // With the rate at 0 this is the only particle, so the count and IsAlive follow its life
    // alone.
    p->Emit(1);
    harness.StepSeconds(0.5f);
    ASSERT_EQ(p->particleCount(), 1);
    EXPECT_FALSE(p->isPlaying()) << "a single loop of 0.5 s is over";
    EXPECT_TRUE(p->IsAlive()) << "while its particle lives";
    const Particle& q = p->particles()[0];
    // Gravity is doubled, so half a second gives 9.81 * 2 * 0.5 = 9.81 downward.
    EXPECT_NEAR(q.velocity.y, -9.81f * 2 * 0.5f, 1e-3f);
    // Stepped with the velocity after each step: within one step's worth of ½ g t².
    EXPECT_NEAR(q.position.y, -0.5f * 9.81f * 2 * 0.25f, 9.81f * 2 * 0.5f * 0.02f);
    // Brings the total to 1.02 s, one step past the 1 s lifetime, so the result does not hang on
    // rounding at the exact end.
    harness.StepSeconds(0.52f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleSystemTest, ConeEmitsAlongTheObjectsForwardAxisAtTheStartSpeed) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.rateOverTime = 0;
        s.startSpeed = {3, 3};
        // With no angle and no radius the cone shrinks to a line from the object's origin, so the
        // five particles share one start point and one direction.
        s.shapeAngle = 0;
        s.shapeRadius = 0;
        s.worldSpace = true;
    });
    p->transform().SetLocalPosition({1, 2, 3});
    p->transform().SetLocalEulerAngles({90, 0, 0});  // forward turned to point down
    // The particles are read without a step in between, so they still sit at the object's position
    // with their start velocity.
    p->Emit(5);
    for (const Particle& q : p->particles()) {
        EXPECT_NEAR(q.velocity.y, -3, 1e-4f);
        EXPECT_NEAR(glm::length(q.position - Vector3(1, 2, 3)), 0, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheirObjectAndWorldOnesStay) {
    for (bool world : {false, true}) {
        ParticleSystem* p = Make([world](ParticleSystem& s) {
            s.rateOverTime = 0;
            s.worldSpace = world;
            s.shape = ParticleShape::Box;
            // A box of no size puts the particle at the object's origin, and the start speed is 0,
            // so only the object's later move can separate the two modes.
            s.shapeBoxSize = Vector3(0);
        });
        p->Emit(1);
        p->transform().SetLocalPosition({5, 0, 0});
        const Vector3 seen = p->WorldPosition(p->particles()[0]);
        EXPECT_NEAR(seen.x, world ? 0.0f : 5.0f, 1e-4f) << (world ? "world" : "local");
        Destroy(&p->gameObject());
        harness.Step();
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionHidingClearsAndShowingAgainRestarts) {
    ParticleSystem* p = Make([](ParticleSystem& s) { s.rateOverTime = 10; });
    harness.StepSeconds(0.5f);
    EXPECT_EQ(p->particleCount(), 5);
    p->Stop();
    harness.StepSeconds(0.5f);
    EXPECT_EQ(p->particleCount(), 5) << "living particles stay after a stop";
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->IsAlive());
    p->gameObject().SetActive(false);
    EXPECT_EQ(p->particleCount(), 0);
    p->gameObject().SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    harness.StepSeconds(0.3f);
    // 0.3 s at 10 a second gives 3; were the old particles or the earlier running time kept, there
    // would be more.
    EXPECT_EQ(p->particleCount(), 3);
    // Passing true also removes the living particles, unlike the plain Stop above.
    p->Stop(true);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ColourAndSizeFadeTowardTheirEndFactors) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.rateOverTime = 0;
        s.startLifetime = {2, 2};
        s.startSize = {0.4f, 0.4f};
        s.endSizeFactor = 0;
        s.endAlphaFactor = 0.5f;
        s.randomBetweenTwoColors = true;
        s.startColor2 = {0, 0, 0, 1};
    });
    // Setup asked for a random mix with black, so without the override the green of these
    // particles could fall anywhere below 0.5.
    p->SetStartColor({1, 0.5f, 0.25f, 1});
    p->Emit(3);
    harness.StepSeconds(1.0f);
    for (const Particle& q : p->particles()) {
        // The set colour replaces the random pair.
        EXPECT_FLOAT_EQ(q.color.g, 0.5f);
        // One second is half of the 2 s life, so both factors are half applied: alpha goes from 1
        // toward 0.5 and stands at 0.75, size goes from 0.4 toward 0 and stands at 0.2. The
        // tolerance leaves room for about a step of difference.
        EXPECT_NEAR(p->CurrentColor(q).a, 0.75f, 0.02f);
        EXPECT_NEAR(p->CurrentSize(q), 0.2f, 0.01f);
    }
}

TEST_F(ParticleSystemTest, ACopyTakesTheSettingsButNotTheParticles) {
    ParticleSystem* p = Make([](ParticleSystem& s) {
        s.rateOverTime = 10;
        s.startColor = {0, 1, 0, 1};
    });
    harness.StepSeconds(0.5f);
    ParticleSystem* copy = Instantiate(*p);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->startColor, Color(0, 1, 0, 1));
    EXPECT_EQ(copy->particleCount(), 0);
    // Both systems run for the same half second: the copy emits its first 5, and the original goes
    // from 5 to 10, undisturbed by the copying.
    harness.StepSeconds(0.5f);
    EXPECT_EQ(copy->particleCount(), 5);
    EXPECT_EQ(p->particleCount(), 10);
}

}  // namespace
