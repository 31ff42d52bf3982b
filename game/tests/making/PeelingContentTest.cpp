/*
 * Plays the shipped SoapPeeling scene and checks the content it is built from. One test hands the
 * scene to the autoplay bot and steps the harness until the finish panel shows, the coins are paid
 * and SoapCutting is loaded; the other reads the scene's soap templates without peeling them. Both
 * reach the scene through the controllers' static Instance, which is read after the load and one
 * step.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/GameManager.h"
#include "game/making/AnimatorEvents.h"
#include "game/making/PeelingSoapController.h"
#include "game/making/SoapPeelingController.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// The shipped peeling scene, built from content/ and the generated assets.
class PeelingContentTest : public ::testing::Test {
protected:
    // A constructor cannot use the ASSERT macros, because they return; the result is kept and each
    // test asserts it before loading a scene.
    PeelingContentTest() { installed = test::StartShippedGame(h, 1); }
    // The store is set through a global call and would outlast the fixture. The harness member is
    // destroyed after this body has run.
    ~PeelingContentTest() override { engine::SetCurrentStore(nullptr); }

    testkit::Harness h;
    bool installed = false;
};

TEST_F(PeelingContentTest, TheBotPeelsEveryLayerReachesTheFinishPanelAndGoesBackToCutting) {
    ASSERT_TRUE(std::filesystem::exists(testkit::GeneratedAssetsDir()))
        << "the generated assets are built first";
    ASSERT_TRUE(installed);
    // A fixed seed keeps the random choices the same from run to run, so the step limits below
    // meet the same game each time.
    engine::Random::Seed(4);
    engine::GameObject* botObject = h.runtime().CreateObject("AutoplayBot");
    // The bot has to survive two loads: SoapPeeling below, and SoapCutting at the end.
    h.runtime().DontDestroyOnLoad(botObject);
    auto* bot = botObject->AddComponent<AutoplayBot>();
    bot->finishPanelWait = 3;
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapPeeling"));
    h.Step();
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    PeelingSoapController* soap = PeelingSoapController::Instance.Get();
    SoapPeelingController* scene = SoapPeelingController::Instance.Get();
    ASSERT_TRUE(soap && scene);
    engine::GameObject* panel = scene->FinishPanel.Get();
    ASSERT_TRUE(panel);
    // The animators are gathered before the peeling and asked again when the panel shows, before
    // the next scene is awaited.
    std::vector<engine::Animator*> layers;
    for (const auto& slice : soap->Slice) layers.push_back(slice->GetComponent<engine::Animator>());

    ASSERT_TRUE(h.StepUntil([&] { return panel->activeInHierarchy(); }, 3000))
        << "the finish panel was not reached";
    EXPECT_TRUE(soap->maxReached());
    for (engine::Animator* layer : layers) EXPECT_TRUE(layer->finished()) << layer->gameObject().name();
    EXPECT_GT(bot->peelDrags(), 0);
    // The panel pays the level's coins, once.
    h.StepSeconds(2.5f);
    const int pay = engine::Prefs().GetInt("thisSession");
    EXPECT_GE(pay, 20);
    EXPECT_LE(pay, 50);
    // The total equals a single payment: a pay of 30 has to leave 30 coins, where paying twice
    // would leave 60.
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay);

    ASSERT_TRUE(
        h.StepUntil([&] { return engine::SceneManager::GetActiveScene().name == "SoapCutting"; }, 400));
    EXPECT_TRUE(h.log().Contains("Scene 'SoapPeeling' loaded"));
    EXPECT_TRUE(h.log().Contains("Scene 'SoapCutting' loaded"));
    // These counts are narrowed to messages about Peel, because SoapCutting has been loaded by now
    // and logs to the same place.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Peel"), 0);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "Peel"), 0);
}

// Every shipped soap: three layers or more, each with a paused peel clip that ends in Peelcomplete
// and drives blend shapes its mesh has; the textures and inner materials pair up.
TEST_F(PeelingContentTest, EveryShippedSoapHasPeelableLayersWithTheirClips) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapPeeling"));
    h.Step();
    SoapPeelingController* scene = SoapPeelingController::Instance.Get();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->SoapMatTexture.size(), scene->InnerSoapMats.size());
    // Without this floor an empty list would skip the loop and pass with nothing checked.
    ASSERT_GE(scene->Soaps.size(), 4u);
    for (const auto& soapTemplate : scene->Soaps) {
        SCOPED_TRACE(soapTemplate->name());
        auto* soap = soapTemplate->GetComponent<PeelingSoapController>();
        ASSERT_TRUE(soap);
        ASSERT_GE(soap->PeelSlice.size(), 3u);
        // The two lists run in parallel and the loop below reads both at the same index, so a
        // difference in length has to stop the test here.
        ASSERT_EQ(soap->Slice.size(), soap->PeelSlice.size());
        ASSERT_TRUE(soap->soapMeshRenderer);
        EXPECT_GE(soap->soapMeshRenderer->sharedMaterials.size(), 2u);
        // Materials are compared by identity: slot 0 has to be the very object the scene holds as
        // SoapMat, as on the layers below.
        EXPECT_EQ(soap->soapMeshRenderer->sharedMaterials[0], scene->SoapMat);
        for (std::size_t i = 0; i < soap->Slice.size(); ++i) {
            engine::GameObject* layer = soap->Slice[i].Get();
            ASSERT_TRUE(layer && soap->PeelSlice[i]);
            SCOPED_TRACE(layer->name());
            EXPECT_TRUE(layer->GetComponent<AnimatorEvents>());
            auto* animator = layer->GetComponent<engine::Animator>();
            ASSERT_TRUE(animator);
            EXPECT_FALSE(animator->enabled()) << "a layer waits for its turn";
            ASSERT_EQ(animator->states.size(), 1u);
            const engine::AnimationClip& clip = *animator->states[0].clip;
            // A looping clip would pass its end, and the event placed there, more than once.
            EXPECT_FALSE(clip.loop);
            ASSERT_EQ(clip.events.size(), 1u);
            EXPECT_EQ(clip.events[0].functionName, "Peelcomplete");
            EXPECT_FLOAT_EQ(clip.events[0].time, clip.length);
            auto* skin = layer->GetComponent<engine::SkinnedMeshRenderer>();
            ASSERT_TRUE(skin && skin->sharedMesh);
            EXPECT_EQ(skin->sharedMaterials[0], scene->SoapMat)
                << "the layer's outside changes with the soap's texture";
            for (const engine::AnimationCurve& curve : clip.curves) {
                // Other curves name no blend shape, so the lookup is made for these alone; a
                // negative index means the mesh lacks the shape.
                if (curve.property != engine::AnimatedProperty::BlendShape) continue;
                EXPECT_GE(skin->sharedMesh->GetBlendShapeIndex(curve.blendShape), 0) << curve.blendShape;
            }
            // At the clip's end the layer is fully rolled.
            bool rolls = false;
            for (const engine::AnimationCurve& curve : clip.curves) {
                // One curve named Peel that ends at exactly 100 is enough; the flag, once true, is
                // not reset by the curves after it.
                rolls = rolls || (curve.blendShape == "Peel" && curve.Evaluate(clip.length).x == 100);
            }
            EXPECT_TRUE(rolls);
        }
    }
}

}  // namespace
}  // namespace lather
