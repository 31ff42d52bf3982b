// Draws interface bars and texts in a real window on a private X server and checks their pixels.
// Built where the desktop platform and the private display are part of the engine.
#if __has_include("engine/platform/DesktopPlatform.h") && __has_include("testkit/VirtualDisplay.h")
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "testkit/VirtualDisplay.h"

namespace {

using namespace engine;

// A third of the reference screen: one window pixel is three canvas units.
constexpr int kWidth = 360;
constexpr int kHeight = 640;

testkit::VirtualDisplay* gDisplay = nullptr;

class UIWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gDisplay = new testkit::VirtualDisplay(720, 1280); }
    static void TearDownTestSuite() {
        delete gDisplay;
        gDisplay = nullptr;
    }

    Runtime runtime;
    std::unique_ptr<DesktopPlatform> platform;

    void SetUp() override {
        ASSERT_TRUE(gDisplay->ok()) << gDisplay->error();
        RegisterEngineTypes();
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.resizable = false;
        options.fixedDeltaTime = 1.0f / 60.0f;
        std::string error;
        platform = DesktopPlatform::Create(runtime, options, error);
        ASSERT_TRUE(platform) << error;
        ASSERT_EQ(platform->drawableWidth(), kWidth);
        ASSERT_EQ(platform->drawableHeight(), kHeight);
        GameObject* camera = CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>()->backgroundColor = Colors::Black;
    }
    void TearDown() override { platform.reset(); }

    void Render(int frames = 2) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(platform->PumpEvents(runtime, runtime.input()));
            runtime.Frame(platform->NextDeltaTime());
            platform->Present();
        }
    }
};

// A 900 x 90 bar in the middle of the canvas: 300 x 30 window pixels from (30, 305).
TEST_F(UIWindowTest, FilledBarsLightTheirShareOfPixels) {
    GameObject* canvasObject = CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* barObject = CreateObject("Bar", &canvasObject->transform());
    auto* rt = barObject->AddComponent<RectTransform>();
    rt->sizeDelta = {900, 90};
    auto* bar = barObject->AddComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->color = {0, 1, 0, 1};
    for (float amount : {0.0f, 0.4f, 1.0f}) {
        bar->fillAmount = amount;
        Render();
        Texture frame;
        ASSERT_TRUE(platform->ReadFrame(frame));
        int green = 0, greenOutside = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const Color c = frame.GetPixel(x, y);
                if (c.g < 0.5f || c.r > 0.5f) continue;
                ++green;
                const int fromBottom = frame.height - 1 - y;
                if (x < 30 || x >= 30 + static_cast<int>(300 * amount) || fromBottom < 305 ||
                    fromBottom >= 335) {
                    ++greenOutside;
                }
            }
        }
        EXPECT_EQ(green, static_cast<int>(300 * amount) * 30) << amount;
        EXPECT_EQ(greenOutside, 0) << amount;
    }
}

// A "T" has its bar at the top of the window too: texts reach the screen the right way up.
TEST_F(UIWindowTest, TextIsDrawnUpright) {
    GameObject* canvasObject = CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* label = CreateObject("Label", &canvasObject->transform());
    label->AddComponent<RectTransform>()->sizeDelta = {600, 400};
    auto* text = label->AddComponent<Text>();
    text->text = "T";
    text->fontSize = 300;
    text->color = Colors::White;
    text->alignment = TextAnchor::MiddleCenter;
    Render();
    Texture frame;
    ASSERT_TRUE(platform->ReadFrame(frame));
    std::vector<int> inkPerRow;  // rows from the top that hold any ink
    for (int y = 0; y < frame.height; ++y) {
        int ink = 0;
        for (int x = 0; x < frame.width; ++x) ink += frame.GetPixel(x, y).r > 0.5f ? 1 : 0;
        if (ink > 0) inkPerRow.push_back(ink);
    }
    ASSERT_GT(inkPerRow.size(), 20u);
    EXPECT_GT(inkPerRow.front(), 3 * inkPerRow.back());
}

}  // namespace

#endif
