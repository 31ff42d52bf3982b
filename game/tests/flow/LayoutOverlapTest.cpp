// The shipped interfaces at the screen shapes players have: a 9:16 phone, a tall 9:20 phone and a
// landscape window. The elements a player reads or taps never cover each other or leave the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/cutting/GameManager.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

struct ScreenSize {
    int width, height;
};

struct SceneElements {
    const char* scene;
    int frames;  // until the entry animations and the loading bar are over
    // "Root/child/path" of each element, the root found by name among the shown objects.
    std::vector<const char*> elements;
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
};

class LayoutOverlapTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    LayoutOverlapTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        GameManager::sceneswitch = 0;
        GameManager::KnifeSelection = 0;
        engine::ContentLibrary& content = h.runtime().Service<engine::ContentLibrary>();
        content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
        installed = content.Install(h.runtime());
        engine::RenderSystem::Of(h.runtime());
        // The calendar would cover the menu on a first start.
        engine::Prefs().SetInt("First_Time_Open", 1);
    }
    ~LayoutOverlapTest() override { engine::SetCurrentStore(nullptr); }

    const engine::RectTransform* Element(const std::string& path) {
        const std::size_t slash = path.find('/');
        engine::GameObject* root = h.runtime().Find(path.substr(0, slash));
        if (!root) return nullptr;
        engine::Transform* t = root->transform().Find(path.substr(slash + 1));
        if (!t || !t->gameObject().activeInHierarchy()) return nullptr;
        return t->gameObject().GetComponent<engine::RectTransform>();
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

INSTANTIATE_TEST_SUITE_P(Screens, LayoutOverlapTest,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{1080, 2400},
                                           ScreenSize{1280, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace lather
