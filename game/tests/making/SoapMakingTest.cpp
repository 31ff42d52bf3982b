/*
 * Tests how a soap is made, first on molds built in code and then in the shipped SoapMaking scene.
 * A MoldController walks a list of activity templates: each reported end destroys the running
 * activity and spawns the next. In the shipped scene that chain leads through the main pour, the
 * seed pours, closing the cap, sending the seed mold back, opening the cap, pressing the seeds in
 * and the joining. The tests wait for an indication to show, or for an activity's controller to
 * appear, before they make the next gesture, because a gesture made too early is ignored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MakingFixture.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/GameManager.h"
#include "game/making/JoinMeshController.h"
#include "game/making/MainObjectJugController.h"
#include "game/making/MoldController.h"
#include "game/making/SeedJugController.h"
#include "game/making/SeedMoveIntoMold.h"
#include "game/making/SoapMakingController.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// ---- the sequencer, on molds made in code --------------------------------------------------------

class MoldSequencerTest : public ::testing::Test {
protected:
    // The static Instance keeps the first live mold, so one left by an earlier test is cleared
    // before any mold is made. The scene is empty: its setup function does nothing, and the tests
    // add their own molds. The load uses EXPECT because a constructor cannot use ASSERT.
    MoldSequencerTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        MoldController::Instance = nullptr;
        h.runtime().RegisterScene("Molds", [] {});
        h.runtime().SetBuildList({"Molds"});
        EXPECT_TRUE(h.runtime().LoadSceneNow("Molds"));
    }
    ~MoldSequencerTest() override { engine::SetCurrentStore(nullptr); }

    // An activity template: a named object the runtime keeps out of the scene.
    engine::GameObject* Activity(const std::string& activityName) {
        // Since templates stay out of the scene, a search by name finds only the copies a mold has
        // spawned.
        engine::GameObject* t = h.runtime().CreateTemplate(activityName);
        return t;
    }

    // The fields are filled before the caller's first step. Activities are named by their place in
    // the list, so two of them are Activity0 and Activity1.
    MoldController* Mold(const std::string& moldName, bool startDefault, int activities) {
        engine::GameObject* mold = engine::CreateObject(moldName);
        auto* controller = mold->AddComponent<MoldController>();
        controller->StartDefault = startDefault;
        for (int i = 0; i < activities; ++i)
            controller->Controllers.push_back(Activity("Activity" + std::to_string(i)));
        return controller;
    }

    // Whether a copy of the activity is in the scene (destroyed objects are gone after each step).
    bool LiveActivity(const std::string& activityName) { return h.runtime().Find(activityName) != nullptr; }

    testkit::Harness h;
};

TEST_F(MoldSequencerTest, StartsItsChainOnlyWhenToldTo) {
    MoldController* byItself = Mold("ByItself", true, 2);
    h.Step();
    // With StartDefault the mold reports the first end itself: one log line, Activity0 spawned and
    // the counter at 1. The counter is therefore the index of the next activity to spawn, not of
    // the running one.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Debug, "Activity End"), 1);
    EXPECT_EQ(byItself->currentActivitynum, 1);
    EXPECT_TRUE(LiveActivity("Activity0"));
}

TEST_F(MoldSequencerTest, WaitsForTheFirstEndWithoutStartDefault) {
    MoldController* waiting = Mold("Waiting", false, 2);
    // Several frames are stepped to show that the mold is waiting, not merely one frame late.
    h.Step(5);
    EXPECT_EQ(waiting->currentActivitynum, 0);
    EXPECT_FALSE(waiting->currentactivity);
    EXPECT_FALSE(LiveActivity("Activity0"));

    // The first end has no activity to destroy and only spawns Activity0; the second removes
    // Activity0 and spawns Activity1.
    waiting->currentActivityEnd();
    h.Step();
    EXPECT_TRUE(LiveActivity("Activity0"));
    waiting->currentActivityEnd();
    h.Step();
    EXPECT_FALSE(LiveActivity("Activity0")) << "the finished activity goes when the next one comes";
    EXPECT_TRUE(LiveActivity("Activity1"));
}

TEST_F(MoldSequencerTest, TheFirstLiveMoldStaysRegistered) {
    MoldController* first = Mold("First", false, 1);
    h.Step();
    // The second mold starts while the first is alive, so it must leave Instance alone.
    Mold("Second", false, 1);
    h.Step();
    EXPECT_EQ(MoldController::Instance.Get(), first);
    engine::Destroy(&first->gameObject());
    h.Step();
    // Second is still alive at this point but does not take the free place; the next mold to start
    // does.
    MoldController* third = Mold("Third", false, 1);
    h.Step();
    EXPECT_EQ(MoldController::Instance.Get(), third) << "a gone mold leaves its place to the next one";
}

TEST_F(MoldSequencerTest, AnEndPastTheListDestroysTheLastActivityAndSpawnsNothing) {
    MoldController* mold = Mold("Short", false, 1);
    h.Step();
    mold->currentActivityEnd();
    h.Step();
    ASSERT_TRUE(LiveActivity("Activity0"));
    // The counter is 1 and the list holds one activity, so this end looks for index 1. The running
    // activity goes all the same, and the miss is logged once.
    mold->currentActivityEnd();
    h.Step();
    EXPECT_FALSE(LiveActivity("Activity0"));
    EXPECT_FALSE(mold->currentactivity);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Controllers has no activity at 1"), 1);
}

// ---- the shipped "SoapMaking" scene, played through the pointer ------------------------------------

class SoapMakingSceneTest : public ShippedMakingTest {
protected:
    // Loads "SoapMaking" and picks mold `index` as its button would.
    SoapMakingController* PickMold(int index) {
        // The checks are EXPECT because the function returns a value; callers assert that the
        // result is not null.
        EXPECT_TRUE(installed);
        EXPECT_TRUE(h.runtime().LoadSceneNow("SoapMaking"));
        h.Step();
        SoapMakingController* scene = SoapMakingController::Instance.Get();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        scene->GenerateMolds(index);
        // The step lets the spawned mold start, so that MoldController::Instance and its first
        // activity are there for the caller.
        h.Step();
        return scene;
    }

    // Each gesture makes six moves of 20 px, 120 px in all: x 600 to 480 here, y 1100 to 980 for
    // the swipe down and 700 to 820 for the swipe up.
    void DragLeft() { Drag(600, 900, -20, 0); }
    void SwipeDown() { Drag(540, 1100, 0, -20); }
    void SwipeUp() { Drag(540, 700, 0, 20); }

    // A missing liquid or renderer gives -1, which lies outside the 0 to 100 range of the weights,
    // so a check for an empty or a full cavity cannot pass by accident.
    static float Weight(const engine::Ref<engine::GameObject>& liquid, int shape) {
        auto* r = liquid ? liquid->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
        return r ? r->GetBlendShapeWeight(shape) : -1;
    }
    // Returns as soon as the object shows, or false when the frames run out.
    bool WaitShown(const engine::Ref<engine::GameObject>& o, int frames = 1200) {
        return h.StepUntil([&] { return Shown(o); }, frames);
    }
    // The count only has meaning as a difference, so tests note it before a gesture and compare
    // afterwards.
    int Pulses() { return h.runtime().Service<engine::DeviceServices>().recordingHaptics()->pulses; }

    // Plays the main pour to its end: the seed mold then slides in.
    void PourTheFirstColour(SoapMakingController& scene) {
        // The jug takes no drag until it has arrived, and its hint is the sign of that. The seed
        // jug's controller then marks the end of the main pour, because the mold spawns it as a
        // later activity.
        ASSERT_TRUE(WaitShown(scene.JugRotationIndication));
        DragLeft();
        ASSERT_TRUE(
            h.StepUntil([] { return engine::FindObjectOfType<SeedJugController>() != nullptr; }, 1200));
    }
};

TEST_F(SoapMakingSceneTest, PickingAMoldSavesItAndStartsThePour) {
    SoapMakingController* scene = PickMold(2);
    ASSERT_TRUE(scene);
    EXPECT_EQ(engine::Prefs().GetInt("MakingSoap"), 2);
    EXPECT_FALSE(Shown(scene->MoldsSelection));
    // Picking the mold is enough to start its chain; the jug is there after a single step.
    EXPECT_NE(engine::FindObjectOfType<MainObjectJugController>(), nullptr);
}

TEST_F(SoapMakingSceneTest, AMoldIndexBeyondTheListSpawnsNothingAndSavesNothing) {
    SoapMakingController* scene = PickMold(9);
    ASSERT_TRUE(scene);
    // The index is checked before anything is saved, so a failed pick leaves no key behind for a
    // later scene to read.
    EXPECT_FALSE(engine::Prefs().HasKey("MakingSoap"));
    EXPECT_FALSE(scene->CurrentMold);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Molds has no mold at 9"), 1);
}

TEST_F(SoapMakingSceneTest, OnlyALeftDragOffTheInterfaceTiltsTheJug) {
    SoapMakingController* scene = PickMold(0);
    ASSERT_TRUE(scene);
    // Before the jug has arrived, a left drag does nothing.
    DragLeft();
    EXPECT_FALSE(engine::FindObjectOfType<MainObjectJugController>()->waitsForDrag());
    ASSERT_TRUE(WaitShown(scene->JugRotationIndication));
    // The angles are noted once the jug has arrived and serve as the reference for each ignored
    // drag.
    const engine::Vector3 upright = scene->MainJug->transform().localEulerAngles();

    struct Case {
        const char* what;
        float x, y, dx, dy;
    };
    // The top bar's coin pill lies under (540, 1850) on the 1080 x 1920 screen.
    const Case ignored[] = {{"a drag to the right", 500, 900, 20, 0},
                            {"a held pointer that does not move", 500, 900, 0, 0},
                            {"a drag up", 500, 900, 0, 20},
                            {"a left drag over the interface", 600, 1850, -20, 0}};
    for (const Case& c : ignored) {
        Drag(c.x, c.y, c.dx, c.dy);
        // A tilt takes 0.5 s, so one started by mistake would be complete after this wait and show
        // in the angles.
        h.StepSeconds(0.6f);
        EXPECT_TRUE(Shown(scene->JugRotationIndication)) << c.what;
        EXPECT_NEAR(glm::distance(scene->MainJug->transform().localEulerAngles(), upright), 0, 0.01f)
            << c.what;
    }
    const int pulsesBefore = Pulses();
    DragLeft();
    EXPECT_FALSE(Shown(scene->JugRotationIndication));
    // An accepted drag gives one haptic pulse, which makes the pulse count a measure of how many
    // drags were taken.
    EXPECT_EQ(Pulses(), pulsesBefore + 1);
    h.StepSeconds(0.5f);
    // The full tilt is 85 degrees about z; the half second here comes on top of the frames the
    // drag itself has stepped.
    EXPECT_NEAR(scene->MainJug->transform().localEulerAngles().z, 85, 0.5f);
    // A second drag during the pour is not taken again.
    DragLeft();
    EXPECT_EQ(Pulses(), pulsesBefore + 1);
}

TEST_F(SoapMakingSceneTest, ThePourFillsTheMoldInTwoStagesAndPutsEverythingBack) {
    SoapMakingController* scene = PickMold(1);
    ASSERT_TRUE(scene);
    MoldController* mold = MoldController::Instance.Get();
    ASSERT_TRUE(mold);
    // The jug's place is noted before the pour, to compare with where it is put back.
    const engine::Vector3 jugHome = scene->MainJug->transform().localPosition();
    ASSERT_TRUE(WaitShown(scene->JugRotationIndication));
    DragLeft();
    // Tilt 0.5 s, emptying 0.5 s: the stream runs through both fill stages.
    h.StepSeconds(1.1f);
    EXPECT_TRUE(Shown(mold->FirstBlendShape));
    EXPECT_TRUE(Shown(scene->LiquidParticles));
    // Shape 0 of the jug's liquid at 100 means that the jug is empty, whereas in the mold a weight
    // of 100 means that the stage is full.
    EXPECT_NEAR(Weight(scene->JugLiquid, 0), 100, 0.01f);
    h.StepSeconds(2.0f);
    EXPECT_NEAR(Weight(mold->FirstBlendShape, 0), 100, 0.01f);
    // About 3 s into the pour, shape 0 of the mold's liquid is done and shape 1 is under half.
    // Stages that ran side by side would be much closer together.
    EXPECT_LT(Weight(mold->FirstBlendShape, 1), 50) << "the second stage follows the first";
    // The jug's activity disappears once it has ended, so from here on the state it leaves behind
    // can be checked.
    ASSERT_TRUE(
        h.StepUntil([] { return engine::FindObjectOfType<MainObjectJugController>() == nullptr; }, 600));
    EXPECT_NEAR(Weight(mold->FirstBlendShape, 1), 100, 0.01f);
    EXPECT_FALSE(Shown(scene->LiquidParticles));
    EXPECT_NEAR(glm::distance(scene->MainJug->transform().localPosition(), jugHome), 0, 1e-4f);
    EXPECT_NEAR(glm::length(scene->MainJug->transform().localEulerAngles() - engine::Vector3(0, 0, 0)), 0,
                0.01f);
    // The camera also has to be back, at local x 0.
    EXPECT_NEAR(scene->MainCamera->transform().localPosition().x, 0, 1e-5f);
}

TEST_F(SoapMakingSceneTest, SeedCavitiesTakeOneOrTwoPours) {
    struct Case {
        int mold;
        int pours;
    };
    // The shipped molds: 0 has two seed cavities, 1 one.
    for (const Case c : {Case{0, 2}, Case{1, 1}}) {
        SCOPED_TRACE("mold " + std::to_string(c.mold));
        SoapMakingController* scene = PickMold(c.mold);
        ASSERT_TRUE(scene);
        // Each round loads the scene again, so the mold is fetched anew; the pointer from the
        // round before would belong to a destroyed mold.
        MoldController* mold = MoldController::Instance.Get();
        PourTheFirstColour(*scene);
        ASSERT_TRUE(WaitShown(scene->JugRotationIndication));
        // The cap's swipe is not taken before the pour has ended.
        SwipeDown();
        EXPECT_FALSE(Shown(scene->SeedMoldMoveBackIndication));
        // The jug is still at the first pouring place, so the early swipe has changed nothing.
        EXPECT_NEAR(glm::distance(scene->MainJug->transform().localPosition(), mold->Seed1JugPos), 0, 1e-4f);
        DragLeft();
        if (c.pours == 2) {
            ASSERT_TRUE(WaitShown(scene->JugRotationIndication));
            // With two cavities the order is easy to mistake: the first pour, at Seed1JugPos,
            // fills SeedmoldLiquid2, and the second, at Seed2JugPos, fills SeedmoldLiquid. A mold
            // with one cavity fills SeedmoldLiquid at Seed1JugPos.
            EXPECT_NEAR(Weight(mold->SeedmoldLiquid2, 0), 100, 0.01f);
            EXPECT_NEAR(Weight(mold->SeedmoldLiquid, 0), 0, 0.01f);
            EXPECT_NEAR(glm::distance(scene->MainJug->transform().localPosition(), mold->Seed2JugPos), 0,
                        1e-4f);
            DragLeft();
        }
        ASSERT_TRUE(WaitShown(scene->CapCloseIndication));
        EXPECT_FALSE(Shown(scene->JugRotationIndication));
        // Whichever way the pours went, SeedmoldLiquid is the last to fill, so it is full when the
        // cap's hint shows.
        EXPECT_NEAR(Weight(mold->SeedmoldLiquid, 0), 100, 0.01f);
        EXPECT_FALSE(mold->secondMeshAvailable);

        // An upward swipe does not close the cap; a downward one does, and only then is the
        // send-back swipe taken.
        SwipeUp();
        EXPECT_TRUE(Shown(scene->CapCloseIndication));
        SwipeDown();
        EXPECT_FALSE(Shown(scene->CapCloseIndication));
        ASSERT_TRUE(WaitShown(scene->SeedMoldMoveBackIndication));
        // The wanted angles go through a quaternion and back because one rotation can be written
        // in several ways: -90 and 270 degrees are the same turn but would compare as 360 apart.
        EXPECT_NEAR(
            glm::distance(mold->Cap->transform().localEulerAngles(),
                          engine::QuaternionToEuler(engine::EulerToQuaternion(mold->SeedMoldCapRotateValue))),
            0, 0.1f);
        SwipeUp();
        ASSERT_TRUE(h.StepUntil([] { return engine::FindObjectOfType<SeedMoveIntoMold>() != nullptr; }, 300));
        // The next activity appears only after the seed mold has travelled back, so its z has to
        // be at the end value by now.
        EXPECT_NEAR(mold->SeedMold->transform().localPosition().z, mold->SeedMoldSendBackValue, 1e-4f);
    }
}

TEST_F(SoapMakingSceneTest, TheSeedClipFollowsOnlyADownwardDragAndItsEndJoinsTheSoap) {
    // Mold 1 has one seed cavity, so a single left drag after the main pour leads to the cap.
    SoapMakingController* scene = PickMold(1);
    ASSERT_TRUE(scene);
    MoldController* mold = MoldController::Instance.Get();
    PourTheFirstColour(*scene);
    ASSERT_TRUE(WaitShown(scene->JugRotationIndication));
    DragLeft();
    ASSERT_TRUE(WaitShown(scene->CapCloseIndication));
    SwipeDown();
    ASSERT_TRUE(WaitShown(scene->SeedMoldMoveBackIndication));
    SwipeUp();
    ASSERT_TRUE(WaitShown(scene->CapOpenIndication));
    SwipeUp();
    // After the cap opens, the clip first runs by itself. When _SeedtomoldMove turns true its
    // speed is 0, and from then on the finger moves it.
    ASSERT_TRUE(h.StepUntil([&] { return mold->_SeedtomoldMove; }, 600))
        << "the clip hands over its play head";
    auto* clip = mold->SeedMold->GetComponent<engine::Animator>();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->speed, 0);

    const float handedOver = clip->stateTime();
    h.StepSeconds(0.5f);
    // Exact equality is meant: at speed 0 nothing is added to the clip's time.
    EXPECT_EQ(clip->stateTime(), handedOver) << "nothing moves it while the finger is off";
    Drag(540, 900, 0, 20);  // up
    Drag(540, 900, 0, 0);   // held still
    EXPECT_EQ(clip->stateTime(), handedOver);
    // Ten moves of 20 px press 200 px down, which moves the clip but does not have to finish it.
    Drag(540, 1200, 0, -20, 10);
    const float pressed = clip->stateTime();
    EXPECT_GT(pressed, handedOver);
    EXPECT_EQ(clip->speed, 0) << "releasing stops it";
    h.StepSeconds(0.3f);
    EXPECT_EQ(clip->stateTime(), pressed);

    // Pressing on to the clip's end: the seed activity gives way to the joining.
    ASSERT_TRUE(h.StepUntil(
        [&] {
            // The condition makes the drags itself, and each one steps 12 more frames: the press,
            // ten moves and the lift. Asking for the joining first ends the loop without another
            // drag, and the flag keeps drags away from a clip that no longer takes them.
            if (engine::FindObjectOfType<JoinMeshController>()) return true;
            if (mold->_SeedtomoldMove) Drag(540, 1200, 0, -20, 10);
            return false;
        },
        1200));
    // One more frame, so that the finished seed activity is gone before it is looked for.
    h.Step();
    EXPECT_EQ(engine::FindObjectOfType<SeedMoveIntoMold>(), nullptr);
    EXPECT_FALSE(mold->_SeedtomoldMove);
    EXPECT_NEAR(
        glm::distance(mold->Cap->transform().localEulerAngles(),
                      engine::QuaternionToEuler(engine::EulerToQuaternion(mold->SeedMoldCapRotateValue))),
        0, 0.1f)
        << "the cap ends closed";
    // The joining shows the joined soap and, through its clip, the way out.
    ASSERT_TRUE(
        h.StepUntil([] { return engine::SceneManager::GetActiveScene().name == "SoapMakingCut"; }, 600));
    // The whole path from mold to cutting scene must not log a single error.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, ""), 0);
}

TEST_F(SoapMakingSceneTest, TheBotMakesASoapCutsItAndComesBack) {
    ASSERT_TRUE(std::filesystem::exists(testkit::GeneratedAssetsDir()));
    ASSERT_TRUE(installed);
    engine::Random::Seed(4);
    StartBot();
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapMaking"));
    ASSERT_TRUE(
        h.StepUntil([] { return engine::SceneManager::GetActiveScene().name == "SoapMakingCut"; }, 4000));
    // The default of -1 makes a choice that was never saved fail the check below; 0 to 3 are the
    // shipped molds.
    const int chosen = engine::Prefs().GetInt("MakingSoap", -1);
    EXPECT_GE(chosen, 0);
    EXPECT_LT(chosen, 4);
    ASSERT_TRUE(
        h.StepUntil([] { return engine::SceneManager::GetActiveScene().name == "SoapCutting"; }, 6000));
    const int pay = engine::Prefs().GetInt("thisSession");
    EXPECT_GE(pay, 20);
    // The session's pay is also the whole total, so the coins were paid once.
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, ""), 0);
}

}  // namespace
}  // namespace lather

namespace lather {
namespace {

// Where the player looks after each seed-stage gesture: the closed cap lies over every filled cavity
// of its mold, and a press that stopped short brings its hint back instead of a still scene.
class SeedStageFeedbackTest : public SoapMakingSceneTest, public ::testing::WithParamInterface<int> {
protected:
    // Every pour the seed jug asks for, up to the cap's hint.
    void PourTheSeeds(SoapMakingController& scene) {
        // The number of pours differs between molds, so the condition drags whenever the jug's
        // hint shows and stops at the cap's hint. The same helper therefore serves molds with one
        // cavity or two.
        ASSERT_TRUE(h.StepUntil(
            [&] {
                if (Shown(scene.JugRotationIndication)) DragLeft();
                return Shown(scene.CapCloseIndication);
            },
            2400));
    }
};

TEST_P(SeedStageFeedbackTest, TheClosedCapCoversTheCavitiesAndAShortPressShowsItsHintAgain) {
    SoapMakingController* scene = PickMold(GetParam());
    ASSERT_TRUE(scene);
    MoldController* mold = MoldController::Instance.Get();
    PourTheFirstColour(*scene);
    PourTheSeeds(*scene);
    SwipeDown();
    ASSERT_TRUE(WaitShown(scene->SeedMoldMoveBackIndication)) << "the cap did not close";
    // What is drawn of an object and its parts, in the world.
    const auto bounds = [](const engine::Ref<engine::GameObject>& o) {
        engine::Bounds drawn;
        bool any = false;
        // A missing object gives an empty list, so it is reported by the check on `any` instead of
        // being dereferenced.
        for (engine::Renderer* r :
             o ? o->GetComponentsInChildren<engine::Renderer>() : std::vector<engine::Renderer*>{}) {
            if (any) {
                drawn.Encapsulate(r->bounds());
            } else {
                // The first renderer's box replaces the default one. Encapsulating into the
                // default box could stretch the result to a place where nothing is drawn.
                drawn = r->bounds();
                any = true;
            }
        }
        EXPECT_TRUE(any) << (o ? o->name() : "a missing object") << " draws nothing";
        return drawn;
    };
    const engine::Bounds cap = bounds(mold->Cap);
    for (const engine::Ref<engine::GameObject>* liquid : {&mold->SeedmoldLiquid, &mold->SeedmoldLiquid2}) {
        // A mold with one cavity has no second liquid to look at, or one that is switched off.
        if (!*liquid || !(*liquid)->activeInHierarchy()) continue;
        const engine::Bounds cavity = bounds(*liquid);
        // The cap's box has to span the centre of the cavity in x and z, not the whole cavity. A
        // cap from x -1 to 1 covers a centre at 0.4 but not one at 1.2. The last check keeps the
        // cap from lying below the liquid.
        EXPECT_LE(cap.min().x, cavity.center.x) << (*liquid)->name();
        EXPECT_GE(cap.max().x, cavity.center.x) << (*liquid)->name();
        EXPECT_LE(cap.min().z, cavity.center.z) << (*liquid)->name() << " is not under the closed cap";
        EXPECT_GE(cap.max().z, cavity.center.z) << (*liquid)->name() << " is not under the closed cap";
        EXPECT_GE(cap.center.y, cavity.center.y) << (*liquid)->name();
    }

    SwipeUp();
    ASSERT_TRUE(WaitShown(scene->CapOpenIndication));
    SwipeUp();
    ASSERT_TRUE(h.StepUntil([&] { return mold->_SeedtomoldMove; }, 600));
    ASSERT_TRUE(Shown(scene->SeedDragIndication));
    // Three moves of 20 px make 60 px, too little to reach the clip's end, so the finger's control
    // has to remain.
    Drag(540, 1200, 0, -20, 3);  // a short press: not all the way in
    ASSERT_TRUE(mold->_SeedtomoldMove) << "three frames pressed the seeds all the way in";
    EXPECT_TRUE(Shown(scene->SeedDragIndication)) << "the finger is off, the seeds are not in, and no hint";
    // One 500 px drag of a player presses them in.
    Drag(540, 1400, 0, -500.0f / 12, 12);
    // Twelve moves of 500 / 12, about 41.7 px each, go from y 1400 to 900. The flag falls when the
    // seeds are in, and the hint has to go with it.
    EXPECT_FALSE(mold->_SeedtomoldMove) << "a 500 px drag did not press the seeds in";
    EXPECT_FALSE(Shown(scene->SeedDragIndication));
}

// The values are mold indices, so each of the four shipped molds runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(Molds, SeedStageFeedbackTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace lather
