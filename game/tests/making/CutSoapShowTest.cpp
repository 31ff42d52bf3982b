#include <gtest/gtest.h>

#include <string>

#include "MakingFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Store.h"
#include "game/cutting/SoapMakingCutController.h"

namespace lather {
namespace {

// The cut scenes of a made or filled soap, played by the bot: once the last layer is done the cut soap
// shows at once, split open, where the finish panel leaves room for it, and stays there under the panel.
class CutSoapShowTest : public ShippedMakingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CutSoapShowTest, TheCutSoapShowsAtOnceSplitOpenAndStaysOverTheFinishPanel) {
    ASSERT_TRUE(installed);
    const std::string scene = GetParam();
    engine::Prefs().SetInt("MakingSoap", 1);
    engine::Prefs().SetInt("FillingItem", 2);
    engine::Random::Seed(3);
    StartBot();
    ASSERT_TRUE(h.runtime().LoadSceneNow(scene));
    h.Step();
    SoapMakingCutController* controller = SoapMakingCutController::Instance.Get();
    ASSERT_TRUE(controller && controller->Confetti && controller->CurrentSoap);
    ASSERT_FALSE(controller->CurrentSoap->transform().Find("CutSoap")) << "shown before the cut";

    ASSERT_TRUE(h.StepUntil([&] { return controller->Confetti->activeInHierarchy(); }, 4000))
        << scene << ": the level did not end";
    // Within 200 ms of the last layer, not after the 3 s wait for the panel.
    h.Step(12);
    engine::Transform* shown = controller->CurrentSoap->transform().Find("CutSoap");
    ASSERT_TRUE(shown) << scene;
    int halves = 0;
    for (engine::Transform* half : shown->children()) {
        auto* renderer = half->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->enabled());
        // The outside's materials and the inside's cut face.
        EXPECT_GE(renderer->sharedMaterials.size(), 2u);
        ++halves;
    }
    EXPECT_EQ(halves, 2) << "the soap is shown split in two";

    ASSERT_TRUE(h.StepUntil([&] { return controller->FinishPanel->activeInHierarchy(); }, 240));
    h.StepSeconds(1.0f);
    ASSERT_TRUE(controller->CurrentSoap->transform().Find("CutSoap"));
    // On screen, in its upper half, where the gift of the cutting finish stands.
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    const engine::Vector3 onScreen = camera->WorldToScreenPoint(shown->position());
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    EXPECT_GT(onScreen.z, 0) << "behind the camera";
    EXPECT_GT(onScreen.x, width * 0.25f);
    EXPECT_LT(onScreen.x, width * 0.75f);
    EXPECT_GT(onScreen.y, height * 0.5f);
    EXPECT_LT(onScreen.y, height * 0.9f);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, CutSoapShowTest, ::testing::Values("SoapMakingCut", "SoapFillingCut"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace lather
