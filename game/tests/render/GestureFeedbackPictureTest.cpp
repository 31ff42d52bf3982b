// The making and filling scenes as the player sees them: every stage that waits for a drag answers the
// drag on the screen within 200 ms (12 frames), in the 3D picture itself and not only by a hint that
// goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "game/making/MoldController.h"
#include "game/making/SoapFillingController.h"
#include "game/making/SoapMakingController.h"
#include "game/tests/render/RenderedGame.h"

namespace lather {
namespace {

constexpr int kFeedbackFrames = 12;
// A drag of 500 px on a 1080 px wide phone, made in those 12 frames.
constexpr float kStroke = 500.0f / 1080.0f * test::RenderedGameTest::kWidth / kFeedbackFrames;
// Pixels of the frame that must change for a drag to be seen: 0.2% of it.
constexpr int kSeenPixels = test::RenderedGameTest::kWidth * test::RenderedGameTest::kHeight / 500;

int ChangedPixels(const engine::Texture& a, const engine::Texture& b) {
    int changed = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const engine::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.06f ? 1 : 0;
        }
    }
    return changed;
}

struct Gesture {
    std::string stage;
    engine::Vector2 from, step;  // in this window's pixels, y up
};

bool ShownSelf(const engine::Ref<engine::GameObject>& o) {
    return o && o->activeSelf();
}

class GestureFeedbackPictureTest : public test::RenderedGameTest {
protected:
    // Plays the scene to `leaving`. At each stage that waits (`waiting` names it and its drag), the
    // frames of a drag must change more of the 3D picture than the same number of frames before it.
    // The interface is hidden, so that a hint going away does not count as an answer.
    void CheckEachStage(const std::string& scene, const std::string& leaving, int expectedStages,
                        const std::function<bool(Gesture&)>& waiting) {
        for (engine::Canvas* canvas : runtime.FindObjectsOfType<engine::Canvas>())
            canvas->gameObject().SetActive(false);
        std::vector<std::string> seen;
        const auto left = [&] { return engine::SceneManager::GetActiveScene().name == leaving; };
        for (int guard = 0; guard < 40 && !left(); ++guard) {
            Gesture g;
            int frames = 0;
            while (!left() && !waiting(g) && frames++ < 1500) Render();
            if (left() || frames >= 1500) break;
            Render(kFeedbackFrames);
            const std::string name = std::to_string(seen.size()) + "-" + g.stage;
            engine::TexturePtr idle = Screenshot(scene, name + "-idle");
            Render(kFeedbackFrames);
            engine::TexturePtr before = Screenshot(scene, name + "-before");
            engine::Input& input = runtime.input();
            engine::Vector2 p = g.from;
            input.Queue({engine::PointerEvent::Type::Down, p});
            Render();
            for (int i = 0; i < kFeedbackFrames; ++i) {
                p += g.step;
                input.Queue({engine::PointerEvent::Type::Move, p});
                Render();
            }
            engine::TexturePtr after = Screenshot(scene, name + "-after");
            ASSERT_TRUE(idle && before && after);
            const int byItself = ChangedPixels(*idle, *before);
            const int answer = ChangedPixels(*before, *after);
            EXPECT_GE(answer, byItself + kSeenPixels)
                << g.stage << ": " << answer << " pixels change in the " << kFeedbackFrames
                << " frames of the drag, " << byItself << " in as many frames without it";
            input.Queue({engine::PointerEvent::Type::Up, p});
            Render();
            seen.push_back(g.stage);
        }
        EXPECT_TRUE(left()) << "stages seen: " << ::testing::PrintToString(seen);
        EXPECT_GE(static_cast<int>(seen.size()), expectedStages) << ::testing::PrintToString(seen);
    }
};

TEST_F(GestureFeedbackPictureTest, EveryStageOfMakingASoapAnswersItsDragOnTheScreenWithin200Ms) {
    engine::Random::Seed(2);
    ASSERT_TRUE(runtime.LoadSceneNow("SoapMaking"));
    Render();
    SoapMakingController* scene = SoapMakingController::Instance.Get();
    ASSERT_TRUE(scene);
    scene->GenerateMolds(1);
    const float w = kWidth, h = kHeight;
    CheckEachStage("making", "SoapMakingCut", 6, [&](Gesture& g) {
        MoldController* mold = MoldController::Instance.Get();
        if (ShownSelf(scene->JugRotationIndication)) {
            g = {"pour", {w * 0.75f, h * 0.5f}, {-kStroke, 0}};
        } else if (ShownSelf(scene->CapCloseIndication)) {
            g = {"close-the-cap", {w * 0.5f, h * 0.7f}, {0, -kStroke}};
        } else if (ShownSelf(scene->SeedMoldMoveBackIndication)) {
            g = {"send-the-seed-mold-back", {w * 0.5f, h * 0.3f}, {0, kStroke}};
        } else if (ShownSelf(scene->CapOpenIndication)) {
            g = {"open-the-cap", {w * 0.5f, h * 0.3f}, {0, kStroke}};
        } else if (mold && mold->_SeedtomoldMove) {
            g = {"press-the-seeds-in", {w * 0.5f, h * 0.7f}, {0, -kStroke}};
        } else {
            return false;
        }
        return true;
    });
}

TEST_F(GestureFeedbackPictureTest, EveryStageOfFillingAMoldAnswersItsDragOnTheScreenWithin200Ms) {
    engine::Random::Seed(2);
    ASSERT_TRUE(runtime.LoadSceneNow("SoapFilling"));
    Render();
    SoapFillingController* scene = SoapFillingController::Instance.Get();
    ASSERT_TRUE(scene);
    scene->MoldGeneration(0);
    Render(66);
    scene->ItemGeneration(0);
    const float w = kWidth, h = kHeight;
    CheckEachStage("filling", "SoapFillingCut", 2, [&](Gesture& g) {
        if (scene->itemWaitsForDrop()) {
            g = {"drop-the-item", {w * 0.5f, h * 0.7f}, {0, -kStroke}};
        } else if (ShownSelf(scene->JugRotationIndication)) {
            g = {"pour", {w * 0.75f, h * 0.5f}, {-kStroke, 0}};
        } else {
            return false;
        }
        return true;
    });
}

}  // namespace
}  // namespace lather
