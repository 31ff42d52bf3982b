/*
 * Drives the peeling controllers over hand-made soaps with a simulated finger and checks each
 * stage of a level. MakeScene builds the scene around soap templates, and the controller spawns
 * CurrentSoap from one of them in the first frames. Downward drags advance the current layer's
 * clip until it raises Peelcomplete. The layer then slides away with input blocked, and the peeler
 * moves on to the next one. After the last layer come the confetti, the finish panel and the spin.
 * Further tests cover the random texture, broken configurations and the peeler reference handed to
 * the spawned soap.
 */
#include <set>

#include "PeelingFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/making/peelingSoapsController.h"

namespace lather {
namespace {

// Needs a spawned soap: CurrentSoap is followed without a null check. The returned transform is
// the spawned copy's, not the template's.
engine::Transform& SoapOf(SoapPeelingController* controller) {
    return controller->CurrentSoap->transform();
}

float TurnAboutZ(const engine::Transform& t) {
    // The soap's up axis, seen along z: 0 upright, 180 upside down.
    const engine::Vector3 up = t.up();
    // With x first, atan2 measures from the y axis: up (0, 1) gives 0, (1, 0) gives 90 and (0, -1)
    // gives 180. The abs folds both directions together, so -90 reads as 90 and results stay
    // within 0 to 180.
    return std::abs(std::atan2(up.x, up.y)) * 57.29578f;
}

TEST_F(PeelingTest, TheTextureIndexPicksTheOuterTextureAndTheInnerMaterialAlike) {
    std::set<int> seen;
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded before the scene is built, so the draw made while it starts is the same on each
        // run of the test.
        engine::Random::Seed(static_cast<std::uint32_t>(seed));
        // The first pass has nothing to remove. Later passes clear the previous scene and step a
        // frame before building the next one. The controller is still read after Destroy is called
        // on its object, so this counts on the object living until that step.
        if (controller) {
            engine::Destroy(&controller->gameObject());
            if (controller->CurrentSoap) engine::Destroy(controller->CurrentSoap.Get());
            engine::Destroy(peeler);
            engine::Destroy(&topBar->gameObject());
            h.Step();
        }
        MakeScene({MakeSoap(3)});
        h.Step(2);
        const int picked = controller->randNumTex;
        // The bounds are asserted, not just expected, because picked indexes both four-entry lists
        // below.
        ASSERT_GE(picked, 0);
        ASSERT_LT(picked, 4);
        seen.insert(picked);
        EXPECT_EQ(surface->GetTexture("_MainTex"), controller->SoapMatTexture[picked]);
        auto* body = controller->CurrentSoap->GetComponent<PeelingSoapController>()->soapMeshRenderer.Get();
        ASSERT_EQ(body->sharedMaterials.size(), 2u);
        EXPECT_EQ(body->sharedMaterials[0], surface) << "the outside stays the shared material";
        EXPECT_EQ(body->sharedMaterials[1], controller->InnerSoapMats[picked]);
    }
    // A fixed index would leave a single entry in the set after all twelve seeds.
    EXPECT_GE(seen.size(), 2u) << "the texture is drawn, not fixed";
}

TEST_F(PeelingTest, TheSoapSlidesInAndThePeelerLiesOnTheFirstLayer) {
    PeelingSoapController* soap = StartWith(3);
    ASSERT_TRUE(soap);
    EXPECT_EQ(&soap->gameObject(), controller->CurrentSoap.Get());
    EXPECT_TRUE(controller->SwipeIndication->activeSelf());
    EXPECT_EQ(soap->layerIndex(), 0);
    engine::Animator* first = soap->Slice[0]->GetComponent<engine::Animator>();
    // Awake but held: the animator is enabled with speed 0, so the clip stands at its start until
    // a downward drag. The layer after it is not even enabled.
    EXPECT_TRUE(first->enabled());
    EXPECT_EQ(first->speed, 0.0f);
    EXPECT_FALSE(soap->Slice[1]->GetComponent<engine::Animator>()->enabled());

    const engine::Transform& tool = peeler->transform();
    // The peeler hangs under the layer's point, so the position, rotation and scale checked next
    // are local to that point and follow it as it moves.
    EXPECT_EQ(tool.parent(), &soap->PeelSlice[0]->transform());
    EXPECT_NEAR(glm::distance(tool.localPosition(), soap->PeelerValues), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::Angle(tool.localRotation(), engine::EulerToQuaternion({-90, 0, 0})), 0.0f, 0.01f);
    EXPECT_NEAR(glm::distance(tool.localScale(), engine::Vector3(-0.6f, 0.6f, 0.6f)), 0.0f, 1e-5f);

    // MakeSoap puts the template at x = -5; after 1.1 seconds the slide must have ended at 0.
    h.StepSeconds(1.1f);
    EXPECT_NEAR(SoapOf(controller).localPosition().x, 0.0f, 1e-4f);
}

TEST_F(PeelingTest, OnlyADownwardDragPeelsAndEveryOtherFingerPausesThePeelAndItsSound) {
    PeelingSoapController* soap = StartWith(3);
    engine::Animator* layer = soap->currentAnimator();
    ASSERT_TRUE(layer);
    Press(FreeX());
    Drag(10, 0, -kPixelsPerFrame);
    const float peeled = layer->stateTime();
    EXPECT_GT(peeled, 0.1f);
    EXPECT_EQ(layer->speed, 1.0f);
    EXPECT_TRUE(sound->efxSource->isPlaying());
    EXPECT_EQ(sound->efxSource->clip, sound->Peeling);
    EXPECT_FALSE(controller->SwipeIndication->activeSelf()) << "the hint goes with the first downward drag";

    struct Case {
        const char* what;
        float dx, dy;
    };
    // Each case first peels for one downward frame, so the pause that follows is caused by this
    // case and not left over from the one before.
    for (const Case& c :
         {Case{"up", 0, kPixelsPerFrame}, Case{"sideways", kPixelsPerFrame, 0}, Case{"held still", 0, 0}}) {
        SCOPED_TRACE(c.what);
        Drag(1, 0, -kPixelsPerFrame);
        ASSERT_TRUE(sound->efxSource->isPlaying());
        // One frame lets the pause take effect before the time is noted; the ten frames after it
        // must not move the clip.
        Drag(1, c.dx, c.dy);
        const float pausedAt = layer->stateTime();
        Drag(10, c.dx, c.dy);
        EXPECT_EQ(layer->speed, 0.0f);
        EXPECT_FLOAT_EQ(layer->stateTime(), pausedAt);
        EXPECT_FALSE(sound->efxSource->isPlaying());
    }
    // Down again: the peel goes on from where it stopped.
    const float before = layer->stateTime();
    // Three downward frames may add more than nothing but less than four steps to the clip, so the
    // time spent paused is not made up afterwards.
    Drag(3, 0, -kPixelsPerFrame);
    EXPECT_GT(layer->stateTime(), before);
    EXPECT_LT(layer->stateTime(), before + 4 * h.step());
    // Lifting the finger pauses it as well.
    Release();
    EXPECT_EQ(layer->speed, 0.0f);
    EXPECT_FALSE(sound->efxSource->isPlaying());
    const float lifted = layer->stateTime();
    h.Step(10);
    EXPECT_FLOAT_EQ(layer->stateTime(), lifted);
}

TEST_F(PeelingTest, DownwardMovementOverTheInterfaceDoesNotPeel) {
    PeelingSoapController* soap = StartWith(3);
    MakeInterfaceOverLeftHalf();
    engine::Animator* layer = soap->currentAnimator();
    Press(UnderInterfaceX());
    Drag(20, 0, -kPixelsPerFrame);
    EXPECT_EQ(layer->stateTime(), 0.0f);
    EXPECT_FALSE(sound->efxSource->isPlaying());
    Release();

    // A peel under way stops when the finger slides onto the interface.
    Press(FreeX());
    Drag(10, 0, -kPixelsPerFrame);
    ASSERT_GT(layer->stateTime(), 0.0f);
    // The next drag jumps the finger to the covered half. That frame also has a large sideways
    // move, so the clip time is noted after it, and the ten purely downward frames that follow
    // test the interface alone.
    fingerX = UnderInterfaceX();
    Drag(1, 0, -kPixelsPerFrame);
    const float paused = layer->stateTime();
    Drag(10, 0, -kPixelsPerFrame);
    EXPECT_FLOAT_EQ(layer->stateTime(), paused);
    EXPECT_FALSE(sound->efxSource->isPlaying());
}

TEST_F(PeelingTest, APeeledLayerSlidesAwayAndInputWaitsUntilThePeelerIsOnTheNextOne) {
    PeelingSoapController* soap = StartWith(3);
    engine::GameObject* first = soap->Slice[0].Get();
    const engine::Vector3 start = first->transform().localPosition();
    Press(FreeX());
    // The condition moves the finger 12 pixels down and steps a frame before it looks, so the drag
    // goes on for as long as the wait does.
    ASSERT_TRUE(h.StepUntil(
        [&] {
            Drag(1, 0, -kPixelsPerFrame);
            return soap->sliceComplete();
        },
        200));
    EXPECT_FALSE(sound->efxSource->isPlaying()) << "Peelcomplete stops the scrape";
    // The index moves on as soon as the clip ends, while the peeler still rides on the old layer.
    // Until the slide is over, sliceComplete stays true and marks the time when input is ignored.
    EXPECT_EQ(soap->layerIndex(), 1);
    // Dragging on through the move does nothing to the next layer, which is still asleep.
    engine::Animator* next = soap->Slice[1]->GetComponent<engine::Animator>();
    Drag(50, 0, -kPixelsPerFrame);
    EXPECT_FALSE(next->enabled());
    EXPECT_FALSE(sound->efxSource->isPlaying());
    EXPECT_EQ(peeler->transform().parent(), &soap->PeelSlice[0]->transform());
    Drag(15, 0, -kPixelsPerFrame);
    // The layer is off, at its move's end, and the next one carries the peeler.
    EXPECT_NEAR(glm::distance(first->transform().localPosition(),
                              engine::Vector3(start.x, start.y, soap->SliceMoveVal)),
                0.0f, 1e-4f);
    ASSERT_FALSE(soap->sliceComplete());
    EXPECT_EQ(peeler->transform().parent(), &soap->PeelSlice[1]->transform());
    EXPECT_EQ(soap->currentAnimator(), next);
    // The finger was never lifted since the first layer, so the held drag must carry on into the
    // next layer without a new press.
    const float before = next->stateTime();
    Drag(5, 0, -kPixelsPerFrame);
    EXPECT_GT(next->stateTime(), before);
}

// The soap turns over when the second layer is off, never after the first or the last; a
// one-layer soap completes without turning.
struct TurnCase {
    int layers;
    // Entry i belongs to layer i, so there must be as many entries as layers: {0, 180, 180} means
    // upright after the first layer and upside down after the second and third.
    std::vector<float> turnAfterLayer;  // degrees once each layer's move is done
};

// GoogleTest finds this function by its name and signature, so a failure shows "3 layers" instead
// of the struct's raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.layers << " layers";
}

class PeelingTurnTest : public PeelingTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PeelingTurnTest, TheSoapTurnsOverAfterTheSecondLayerOnly) {
    const TurnCase& c = GetParam();
    PeelingSoapController* soap = StartWith(c.layers);
    for (int layer = 0; layer < c.layers; ++layer) {
        SCOPED_TRACE(layer);
        PeelCurrentLayer(soap);
        // A layer with a successor is done when sliceComplete falls back to false. The last one
        // has no successor, so the test counts frames instead and waits for maxReached after the
        // loop.
        if (layer + 1 < c.layers) {
            ASSERT_TRUE(h.StepUntil([&] { return !soap->sliceComplete(); }, 90));
            EXPECT_NEAR(TurnAboutZ(SoapOf(controller)), c.turnAfterLayer[layer], 0.5f);
        } else {
            // Just before the last layer's move is done, the soap has not started its show.
            h.Step(55);
            EXPECT_NEAR(TurnAboutZ(SoapOf(controller)), c.turnAfterLayer[layer], 0.5f);
        }
    }
    ASSERT_TRUE(h.StepUntil([&] { return soap->maxReached(); }, 90));
    EXPECT_TRUE(controller->Confetti->activeSelf());
}

// The suffix comes from the layer count, as in "3Layers". Test names must be unique, so two cases
// with the same count would clash.
INSTANTIATE_TEST_SUITE_P(Layers, PeelingTurnTest,
                         ::testing::Values(TurnCase{1, {0}}, TurnCase{3, {0, 180, 180}},
                                           TurnCase{4, {0, 180, 180, 180}}),
                         [](const auto& info) { return std::to_string(info.param.layers) + "Layers"; });

TEST_F(PeelingTest, TheLastLayerCompletesTheLevelOnceWithConfettiThenTheFinishPanelAndTheSpin) {
    PeelingSoapController* soap = StartWith(2);
    PeelCurrentLayer(soap);
    ASSERT_TRUE(h.StepUntil([&] { return !soap->sliceComplete(); }, 90));
    PeelCurrentLayer(soap);
    EXPECT_FALSE(controller->Confetti->activeSelf());
    // The clip raising its end once more (a looping clip) changes nothing.
    soap->Slice[1]->GetComponent<AnimatorEvents>()->Peelcomplete();
    EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "Peelcomplete again"), 1);
    // With two layers the index now stands one past the last; a repeated Peelcomplete must not
    // push it to 3.
    EXPECT_EQ(soap->layerIndex(), 2);

    ASSERT_TRUE(h.StepUntil([&] { return controller->Confetti->activeSelf(); }, 70));
    EXPECT_TRUE(sound->efxSource->isPlaying());
    EXPECT_EQ(sound->efxSource->clip, sound->confetti);
    EXPECT_FALSE(controller->FinishPanel->activeSelf());
    // Input is ignored for good.
    Press(FreeX());
    Drag(20, 0, -kPixelsPerFrame);
    Release();
    EXPECT_TRUE(soap->maxReached());
    EXPECT_EQ(sound->efxSource->clip, sound->confetti);

    // The show: toward the camera, shrunk, turning steadily.
    h.StepSeconds(0.6f);
    EXPECT_NEAR(SoapOf(controller).localPosition().z, -0.027f, 1e-4f);
    EXPECT_NEAR(SoapOf(controller).localScale().x, 0.8f, 1e-4f);
    // The angle is read twice, half a second apart, because the spin has no fixed end to compare
    // with; the difference may go either way but must exceed 20 degrees.
    const float a = TurnAboutZ(SoapOf(controller));
    h.StepSeconds(0.5f);
    EXPECT_GT(std::abs(TurnAboutZ(SoapOf(controller)) - a), 20.0f);

    ASSERT_TRUE(h.StepUntil([&] { return controller->FinishPanel->activeSelf(); }, 200));
    EXPECT_NEAR(topBar->transform().localPosition().x, getTopBarInfo::kOffScreenX, 1e-3f);
    // Hidden again, the panel stays hidden: the completion ran once.
    controller->FinishPanel->SetActive(false);
    // Four seconds leave time for a second completion to show the panel again, if one had been
    // started.
    h.StepSeconds(4);
    EXPECT_FALSE(controller->FinishPanel->activeSelf());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Peel"), 0);

    controller->NoThanks();
    h.Step();
    // The registered "SoapCutting" loader counts its calls, so 1 means that NoThanks loaded the
    // scene a single time.
    EXPECT_EQ(cuttingLoads, 1);
}

TEST_F(PeelingTest, ConfigurationErrorsStopTheirStepWithAMessage) {
    struct Case {
        const char* what;
        // Runs after MakeScene but before the first step, so the controllers start with the broken
        // values. Changes to the soap are made on the template and reach the spawned copy from
        // there.
        std::function<void(SoapPeelingController&, engine::GameObject& soap)> spoil;
        const char* message;
        bool soapSpawned;
    };
    const std::vector<Case> cases = {
        {"no soaps", [](SoapPeelingController& c, engine::GameObject&) { c.Soaps.clear(); }, "Soaps is empty",
         false},
        {"no textures", [](SoapPeelingController& c, engine::GameObject&) { c.SoapMatTexture.clear(); },
         "SoapMatTexture is empty", false},
        {"inner materials short",
         [](SoapPeelingController& c, engine::GameObject&) { c.InnerSoapMats.clear(); },
         "InnerSoapMats has no material", true},
        {"one material slot",
         [](SoapPeelingController&, engine::GameObject& soap) {
             soap.GetComponent<PeelingSoapController>()->soapMeshRenderer->sharedMaterials.resize(1);
         },
         "two material slots", true},
        {"a layer without its slice",
         [](SoapPeelingController&, engine::GameObject& soap) {
             soap.GetComponent<PeelingSoapController>()->Slice.clear();
         },
         "needs an entry in Slice", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count of 1 below belongs to this case and also shows that
        // the error is not repeated over the three frames.
        h.log().Clear();
        engine::GameObject* soap = MakeSoap(2, c.what);
        MakeScene({soap});
        c.spoil(*controller, *soap);
        h.Step(3);
        EXPECT_EQ(h.log().Count(engine::LogLevel::Error, c.message), 1);
        // Without soaps or textures the controller stops before it spawns anything; the other
        // three faults are reported with the soap already in the scene.
        EXPECT_EQ(static_cast<bool>(controller->CurrentSoap), c.soapSpawned);
        // Dragging over whatever is there never crashes.
        Press(FreeX());
        Drag(10, 0, -kPixelsPerFrame);
        Release();
        engine::Destroy(&controller->gameObject());
        if (controller->CurrentSoap) engine::Destroy(controller->CurrentSoap.Get());
        engine::Destroy(peeler);
        engine::Destroy(&topBar->gameObject());
        h.Step();
    }
}

TEST_F(PeelingTest, TheSoapsPeelerReferenceIsTheScenes) {
    engine::GameObject* soap = MakeSoap(1);
    // Child 0 is the "Body" that MakeSoap creates first. The component goes on the template with
    // no Peeler set, so the reference found on the copy must come from the scene.
    auto* keeper = soap->transform().children()[0]->gameObject().AddComponent<peelingSoapsController>();
    (void)keeper;
    MakeScene({soap});
    h.Step(2);
    auto* copy = controller->CurrentSoap->transform()
                     .children()[0]
                     ->gameObject()
                     .GetComponent<peelingSoapsController>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Peeler.Get(), peeler);
}

}  // namespace
}  // namespace lather
