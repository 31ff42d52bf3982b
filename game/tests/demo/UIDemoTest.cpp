/*
 * Taps through the UIDemo scene at 720 by 1280, then rasterizes the overlay and samples one pixel.
 * The fixture loads the scene and steps once before a test looks up objects. CentreOf turns a name
 * into a screen point, and Tap sends that point through the input path.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "testkit/Harness.h"
#include "testkit/OverlayRaster.h"

using namespace engine;

namespace {

class UIDemoTest : public ::testing::Test {
protected:
    testkit::Harness h;

    void SetUp() override {
        h.SetScreen(720, 1280);
        lather::InstallGame(h.runtime());
        ASSERT_TRUE(h.runtime().LoadSceneNow("UIDemo"));
        h.Step();
    }
    Vector2 CentreOf(const std::string& name) {
        GameObject* o = h.runtime().Find(name);
        EXPECT_NE(o, nullptr) << name;
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
        const auto corners = o->GetComponent<RectTransform>()->ScreenCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    void Tap(const Vector2& p) {
        // Press and release get separate steps, so each is handled in its own frame.
        h.Down(p.x, p.y);
        h.Step();
        h.Up(p.x, p.y);
        h.Step();
    }
};

TEST_F(UIDemoTest, ButtonsRespondAndTheScreenIsDrawn) {
    Text* title = h.runtime().Find("Title")->GetComponent<Text>();
    Tap(CentreOf("PlayButton"));
    Tap(CentreOf("PlayButton"));
    // The literal is split because a hex escape takes every hex digit after it: "\x97" followed
    // directly by 2 would be read as \x972.
    EXPECT_EQ(title->text,
              "Lather \xC3\x97"
              "2");
    Tap(CentreOf("LockedButton"));
    EXPECT_EQ(title->text,
              "Lather \xC3\x97"
              "2");

    GameObject* card = h.runtime().Find("KnifeCard");
    ASSERT_NE(card, nullptr);
    Tap(CentreOf("ShopButton"));
    EXPECT_FALSE(card->activeSelf());
    Tap(CentreOf("ShopButton"));
    EXPECT_TRUE(card->activeSelf());

    h.StepSeconds(1.0f);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    const Texture screen = testkit::RasterizeOverlay(OverlayDrawList::Current(), 720, 1280, {0, 0, 0, 1});
    EXPECT_TRUE(testkit::WritePng(screen, "UIDemo.png"));
    // The play button's pink shows at its centre-left (away from its label).
    const Vector2 play = CentreOf("PlayButton");
    // Screen y and image rows run in opposite directions, hence 1280 - y.
    const Color c = screen.GetPixel(static_cast<int>(play.x) - 180, 1280 - static_cast<int>(play.y));
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.6f);
}

}  // namespace
