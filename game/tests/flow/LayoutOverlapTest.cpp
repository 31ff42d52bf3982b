// The shipped interfaces at the screen shapes players have: a 9:16 phone, a tall 9:20 phone and a
// landscape window. The elements a player reads or taps never cover each other or leave the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/cutting/GameManager.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

struct ScreenSize {
    int width, height;
};

// Test names show the case, not its bytes.
void PrintTo(const ScreenSize& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

struct SceneElements {
    const char* scene;
    int frames;  // until the entry animations and the loading bar are over
    // "Root/child/path" of each element, the root found by name among the shown objects.
    std::vector<const char*> elements;
    // "Parent/child" of a hidden panel the game shows later, shown before stepping (none: null).
    const char* shown = nullptr;
};

const SceneElements kScenes[] = {
    {"MainMenu",
     300,
     {"MenuBar/TopBar/CoinBox", "MenuBar/TopBar/Level", "SafeArea/Title", "SafeArea/MenuButtons/Play",
      "SafeArea/MenuButtons/SettingsButton", "MenuBar/ShopButton", "MenuBar/FreeCoinsButton"}},
    {"SoapCutting",
     30,
     {"HUD/TopBar/Home", "HUD/TopBar/CoinBox", "HUD/TopBar/Level", "HUD/TopBar/SettingsButton",
      "KnifeSelectionPanel/Card/Title", "KnifeSelectionPanel/Card/Message", "KnifeSelectionPanel/Card/Knife0",
      "KnifeSelectionPanel/Card/Knife1", "KnifeSelectionPanel/Card/Knife2", "KnifeSelectionPanel/Card/Knife3",
      "KnifeSelectionPanel/Card/Knife4", "KnifeSelectionPanel/Card/Knife5",
      "KnifeSelectionPanel/Card/Close"}},
    {"SoapCutting",
     60,
     {"FinishPanel/Title", "FinishPanel/Pay", "FinishPanel/UnlockBar", "FinishPanel/RewardButtons/Claim2X",
      "FinishPanel/RewardButtons/NoThanks"},
     "Canvas/FinishPanel"},
};

class LayoutOverlapTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    LayoutOverlapTest() {
        installed = test::StartShippedGame(h);
        // The calendar would cover the menu on a first start.
        engine::Prefs().SetInt("First_Time_Open", 1);
    }
    ~LayoutOverlapTest() override { engine::SetCurrentStore(nullptr); }

    void Show(const std::string& path) {
        engine::GameObject* object = test::FindPath(h.runtime(), path);
        ASSERT_TRUE(object) << path << " is not in the scene";
        object->SetActive(true);
    }

    const engine::RectTransform* Element(const std::string& path) {
        engine::GameObject* object = test::FindPath(h.runtime(), path);
        if (!object || !object->activeInHierarchy()) return nullptr;
        return object->GetComponent<engine::RectTransform>();
    }

    testkit::Harness h;
    bool installed = false;
};

engine::Rect ScreenBox(const engine::RectTransform& rect) {
    const auto corners = rect.ScreenCorners();
    engine::Vector2 low = corners[0], high = corners[0];
    for (const engine::Vector2& c : corners) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Overlap deeper than a pixel each way: touching edges are fine.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1 && h > 1;
}

// Pixels per canvas unit of the shipped canvases on this screen.
float CanvasScale(const ScreenSize& screen) {
    const float referenceHeight = screen.width * 3 >= screen.height * 4 ? 1440.0f : 1920.0f;
    return std::min(screen.width / 1080.0f, screen.height / referenceHeight);
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

TEST_P(LayoutOverlapTest, NoTwoElementsOverlapAndAllStayOnScreen) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    for (const SceneElements& scene : kScenes) {
        ASSERT_TRUE(h.runtime().LoadSceneNow(scene.scene));
        if (scene.shown) {
            h.Step();
            Show(scene.shown);
        }
        h.Step(scene.frames);
        std::vector<engine::Rect> boxes;
        for (const char* path : scene.elements) {
            const engine::RectTransform* rect = Element(path);
            ASSERT_TRUE(rect) << scene.scene << ": " << path << " is not shown";
            boxes.push_back(ScreenBox(*rect));
            const engine::Rect& b = boxes.back();
            EXPECT_TRUE(b.x >= -1 && b.y >= -1 && b.x + b.width <= screen.width + 1 &&
                        b.y + b.height <= screen.height + 1)
                << scene.scene << ": " << path << " at " << Describe(b) << " leaves the screen";
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(Overlap(boxes[i], boxes[j]))
                    << scene.scene << " at " << screen.width << "x" << screen.height << ": "
                    << scene.elements[i] << " " << Describe(boxes[i]) << " overlaps " << scene.elements[j]
                    << " " << Describe(boxes[j]);
            }
        }
    }
}

// On a landscape screen the bars stay a portrait column: their outer pieces no further apart than
// the portrait width, rather than at the screen's far ends.
TEST_P(LayoutOverlapTest, BarsKeepThePortraitWidth) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    const struct {
        const char* scene;
        int frames;  // until the loading bar is over
        const char* leftmost;
        const char* rightmost;
    } bars[] = {
        {"MainMenu", 300, "MenuBar/TopBar/CoinBox", "SafeArea/MenuButtons/SettingsButton"},
        {"SoapCutting", 30, "HUD/TopBar/Home", "HUD/TopBar/SettingsButton"},
        {"SoapMaking", 30, "HUD/TopBar/Home", "HUD/TopBar/SettingsButton"},
    };
    // The widest a 1080-unit column gets on this screen: the canvases fit 1080 x 1920 on a portrait
    // screen and 1080 x 1440 on a landscape one (4:3 or wider).
    const float column = std::min(static_cast<float>(screen.width), 1080.0f * CanvasScale(screen));
    for (const auto& bar : bars) {
        ASSERT_TRUE(h.runtime().LoadSceneNow(bar.scene));
        h.Step(bar.frames);
        const engine::RectTransform* left = Element(bar.leftmost);
        const engine::RectTransform* right = Element(bar.rightmost);
        ASSERT_TRUE(left && right) << bar.scene;
        const engine::Rect a = ScreenBox(*left), b = ScreenBox(*right);
        EXPECT_LE(b.x + b.width - a.x, column + 1)
            << bar.scene << ": " << bar.leftmost << " " << Describe(a) << " and " << bar.rightmost << " "
            << Describe(b) << " spread wider than the portrait column";
        EXPECT_NEAR((a.x + b.x + b.width) / 2, screen.width / 2.0f, column / 8)
            << bar.scene << ": the bar is not centred";
    }
}

// The level's confetti is over by the time the finish panel is up: a last piece drifting across
// "Level complete!" reads as a stray shape on the title.
TEST_P(LayoutOverlapTest, NoConfettiCrossesTheFinishTitle) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step(30);
    engine::ParticleSystem* confetti = nullptr;
    for (engine::ParticleSystem* system : h.runtime().FindObjectsOfType<engine::ParticleSystem>(true))
        if (system->gameObject().name() == "Confetti") confetti = system;
    ASSERT_TRUE(confetti);
    // As the level's end does: the confetti, two seconds, then the panel.
    confetti->gameObject().SetActive(true);
    h.StepSeconds(2.0f);
    Show("Canvas/FinishPanel");
    const engine::RectTransform* title = Element("FinishPanel/Title");
    ASSERT_TRUE(title);
    for (int frame = 0; frame < 120; ++frame) {
        h.Step();
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_TRUE(camera);
        const engine::Rect box = ScreenBox(*title);
        for (const engine::Particle& p : confetti->particles()) {
            if (confetti->CurrentColor(p).a < 0.1f) continue;
            const engine::Vector3 at = camera->WorldToScreenPoint(confetti->WorldPosition(p));
            EXPECT_FALSE(at.z > 0 && at.x >= box.x && at.x <= box.x + box.width && at.y >= box.y &&
                         at.y <= box.y + box.height)
                << "a confetti piece at (" << static_cast<int>(at.x) << ", " << static_cast<int>(at.y)
                << ") crosses the title " << Describe(box) << " " << frame
                << " frames after the panel showed";
        }
    }
}

// What a player taps is big enough to read and hit on every screen: a landscape window once drew
// the portrait reference into its height, the finish panel's buttons 36 pixels high at 1280 x 720.
TEST_P(LayoutOverlapTest, ButtonsAreBigEnoughToTap) {
    ASSERT_TRUE(installed);
    const ScreenSize screen = GetParam();
    h.SetScreen(screen.width, screen.height);
    const struct {
        const char* scene;
        int frames;
        const char* shown;
        const char* button;
    } buttons[] = {
        {"MainMenu", 300, nullptr, "SafeArea/MenuButtons/Play"},
        {"SoapCutting", 30, nullptr, "KnifeSelectionPanel/Card/Knife0"},
        {"SoapCutting", 60, "Canvas/FinishPanel", "FinishPanel/RewardButtons/Claim2X"},
        {"SoapCutting", 60, "Canvas/FinishPanel", "FinishPanel/RewardButtons/NoThanks"},
    };
    // A finger's width on a phone, and a share of the short side so a big screen is not left with
    // thumbnail buttons.
    const float least = std::max(48.0f, 0.06f * std::min(screen.width, screen.height));
    for (const auto& b : buttons) {
        ASSERT_TRUE(h.runtime().LoadSceneNow(b.scene));
        if (b.shown) {
            h.Step();
            Show(b.shown);
        }
        h.Step(b.frames);
        const engine::RectTransform* rect = Element(b.button);
        ASSERT_TRUE(rect) << b.scene << ": " << b.button << " is not shown";
        const engine::Rect box = ScreenBox(*rect);
        EXPECT_GE(box.height, least) << b.scene << ": " << b.button << " is " << Describe(box);
    }
}

// Turning a window from portrait to landscape and back while the finish panel is up lays it out
// again each time: two columns beside the gift, then the phone's single column where it was.
TEST(LayoutOnResizeTest, TheFinishPanelFollowsTheWindowBetweenPortraitAndLandscape) {
    testkit::Harness h;
    ASSERT_TRUE(test::StartShippedGame(h));
    h.SetScreen(720, 1280);
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step();
    engine::GameObject* canvas = h.runtime().Find("Canvas");
    ASSERT_TRUE(canvas);
    engine::Transform* panel = canvas->transform().Find("FinishPanel");
    ASSERT_TRUE(panel);
    panel->gameObject().SetActive(true);
    h.Step(60);
    auto box = [&](const char* path) {
        engine::Transform* t = panel->Find(path);
        return t ? ScreenBox(*t->gameObject().GetComponent<engine::RectTransform>()) : engine::Rect{};
    };
    const engine::Rect portraitTitle = box("Title");
    const engine::Rect portraitClaim = box("RewardButtons/Claim2X");
    EXPECT_GT(portraitTitle.y, portraitClaim.y + portraitClaim.height) << "in portrait the title is above";

    h.SetScreen(1280, 720);
    h.Step();
    const engine::Rect title = box("Title"), claim = box("RewardButtons/Claim2X");
    EXPECT_LE(title.x + title.width, 640) << "the title is not in the left column: " << Describe(title);
    EXPECT_GE(claim.x, 640) << "the reward button is not in the right column: " << Describe(claim);
    for (const engine::Rect& r : {title, claim}) {
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 1280 && r.y + r.height <= 720)
            << Describe(r) << " leaves the landscape screen";
    }

    h.SetScreen(720, 1280);
    h.Step();
    const engine::Rect back = box("Title");
    EXPECT_NEAR(back.x, portraitTitle.x, 0.5f);
    EXPECT_NEAR(back.y, portraitTitle.y, 0.5f);
    EXPECT_NEAR(back.height, portraitTitle.height, 0.5f);
    engine::SetCurrentStore(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutOverlapTest,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{1080, 2400},
                                           ScreenSize{1280, 720}, ScreenSize{1920, 1080},
                                           ScreenSize{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace lather
