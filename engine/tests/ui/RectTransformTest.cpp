#include "UITestScene.h"
#include "engine/tween/Tween.h"

using namespace engine;
using namespace uitest;

namespace {

struct RectCase {
    const char* why;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedOnScreen;  // pixels, on a 1080 x 1920 screen
};

class RectTransformTest : public UIFixture {};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    // clang-format off
    const RectCase cases[] = {
        {"fixed size in the middle",
         {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"pivot at the bottom-left moves the rectangle up and right of the anchor",
         {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {540, 960, 200, 100}},
        {"top-right anchor with an offset inwards",
         {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {300, 150}, {770, 1750, 300, 150}},
        {"stretched over the whole parent",
         {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched with margins (negative size beyond the anchors)",
         {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
        {"a top strip: stretched in x, fixed height, pivot on its top edge",
         {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 180}, {0, 1740, 1080, 180}},
    };
    // clang-format on
    for (const RectCase& c : cases) {
        GameObject* o = CreateObject(c.why, &canvasObject->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        h.Step();
        const auto corners = rt->ScreenCorners();
        EXPECT_NEAR(corners[0].x, c.expectedOnScreen.x, 1e-3f) << c.why;
        EXPECT_NEAR(corners[0].y, c.expectedOnScreen.y, 1e-3f) << c.why;
        EXPECT_NEAR(corners[2].x, c.expectedOnScreen.x + c.expectedOnScreen.width, 1e-3f) << c.why;
        EXPECT_NEAR(corners[2].y, c.expectedOnScreen.y + c.expectedOnScreen.height, 1e-3f) << c.why;
    }
}

TEST_F(RectTransformTest, CanvasScalesFromTheReferenceResolution) {
    struct ScaleCase {
        int width, height;
        float match;
        float expected;
    } cases[] = {
        {1080, 1920, 0, 1.0f},
        {720, 1280, 0, 2.0f / 3.0f},  // the desktop window: same shape, smaller
        {720, 1280, 1, 2.0f / 3.0f},
        {1080, 2400, 0, 1.0f},   // a taller phone matched to its width
        {1080, 2400, 1, 1.25f},  // ... or to its height
        {1080, 2400, 0.5f, std::sqrt(1.25f)},
    };
    for (const auto& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactorFor(c.width, c.height), c.expected, 1e-5f)
            << c.width << "x" << c.height;
    }
}

TEST_F(RectTransformTest, ElementsKeepTheirCanvasPlaceOnASmallerWindow) {
    h.SetScreen(720, 1280);
    Image* image = ImageAt("Box", {540, 960}, {300, 300});
    h.Step();
    const auto corners = image->rectTransform().ScreenCorners();
    EXPECT_NEAR(corners[0].x, 260, 1e-3f);
    EXPECT_NEAR(corners[0].y, 540, 1e-3f);
    EXPECT_NEAR(corners[2].x, 460, 1e-3f);
    // World positions of interface objects are screen pixels, so world-space tweens work on them.
    EXPECT_NEAR(image->transform().position().x, 360, 1e-3f);
    EXPECT_NEAR(image->transform().position().y, 640, 1e-3f);
}

TEST_F(RectTransformTest, TheTransformAndTheAnchoredPositionStayInStep) {
    GameObject* panel = Element("Panel", {540, 960}, {400, 400});
    auto* rt = panel->GetComponent<RectTransform>();
    h.Step();
    // Local position: the pivot relative to the canvas centre.
    EXPECT_EQ(panel->transform().localPosition(), Vector3(0, 0, 0));

    rt->anchoredPosition = {640, 960};
    h.Step();
    EXPECT_EQ(panel->transform().localPosition(), Vector3(100, 0, 0));

    // A local move (the top bar's move off-screen) shows in the anchored position.
    panel->transform().SetLocalPosition({-5874, 0, 0});
    h.Step();
    EXPECT_EQ(rt->anchoredPosition, Vector2(540 - 5874, 960));
    EXPECT_EQ(panel->transform().localPosition(), Vector3(-5874, 0, 0));

    DOLocalMoveX(panel->transform(), 200, 1.0f);
    h.StepSeconds(1.0f);
    h.Step();
    EXPECT_NEAR(rt->anchoredPosition.x, 740, 1e-3f);
}

TEST_F(RectTransformTest, AnchoredChildrenFollowTheirParentWhenItResizes) {
    GameObject* panel = CreateObject("Panel", &canvasObject->transform());
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->StretchTo({0, 0}, {1, 1});
    GameObject* bar = CreateObject("TopBar", &panel->transform());
    auto* barRect = bar->AddComponent<RectTransform>();
    barRect->anchorMin = {0, 1};
    barRect->anchorMax = {1, 1};
    barRect->pivot = {0.5f, 1};
    barRect->sizeDelta = {0, 100};
    h.Step();
    EXPECT_NEAR(barRect->ScreenCorners()[2].y, 1920, 1e-3f);

    panelRect->anchorMax = {1, 0.9f};  // the panel now stops below a notch
    h.Step();
    EXPECT_NEAR(barRect->ScreenCorners()[2].y, 1728, 1e-3f);
    EXPECT_NEAR(barRect->ScreenCorners()[0].y, 1628, 1e-3f);
}

// A column limited to the portrait width: the whole screen in portrait, a centred column in
// landscape, and its children anchored to the column's edges rather than the screen's.
TEST_F(RectTransformTest, AMaximumSizeKeepsAStretchedColumnAroundItsPivot) {
    struct ColumnCase {
        const char* why;
        int width, height;
        Vector2 pivot;
        float expectedLeft, expectedRight;  // of the column's child at its top-right, in pixels
    } cases[] = {
        {"portrait: narrower than the limit, the column is the screen", 1080, 1920, {0.5f, 0.5f}, 0, 1080},
        {"landscape: centred on the screen", 3413, 1920, {0.5f, 0.5f}, 1166.5f, 2246.5f},
        {"landscape, pivot on the left edge: the column starts at the left", 3413, 1920, {0, 0.5f}, 0, 1080},
    };
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    for (const ColumnCase& c : cases) {
        h.SetScreen(c.width, c.height);
        GameObject* column = CreateObject(c.why, &canvasObject->transform());
        auto* columnRect = column->AddComponent<RectTransform>();
        columnRect->StretchTo({0, 0}, {1, 1});
        columnRect->pivot = c.pivot;
        columnRect->maxSize = {1080, 0};
        GameObject* bar = CreateObject("TopBar", &column->transform());
        auto* barRect = bar->AddComponent<RectTransform>();
        barRect->anchorMin = {0, 1};
        barRect->anchorMax = {1, 1};
        barRect->pivot = {0.5f, 1};
        barRect->sizeDelta = {0, 100};
        h.Step();
        EXPECT_NEAR(barRect->ScreenCorners()[0].x, c.expectedLeft, 1e-2f) << c.why;
        EXPECT_NEAR(barRect->ScreenCorners()[2].x, c.expectedRight, 1e-2f) << c.why;
        // The height has no limit: the column still reaches the top of the screen.
        EXPECT_NEAR(barRect->ScreenCorners()[2].y, c.height, 1e-2f) << c.why;
        Destroy(column);
        h.Step();
    }
}

// A screen wider than square matches the landscape reference when there is one; a portrait screen
// keeps the portrait reference whatever the landscape one says.
TEST_F(RectTransformTest, ALandscapeScreenMatchesTheLandscapeReference) {
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    struct ScaleCase {
        int width, height;
        Vector2 landscapeReference;
        float expected;
    } cases[] = {
        {1280, 720, {0, 0}, 0.375f},      // no landscape reference: the portrait one in the height
        {1280, 720, {1080, 1440}, 0.5f},  // the shorter reference fills the height
        {1920, 1080, {1080, 1440}, 0.75f},
        {720, 1280, {1080, 1440}, 2.0f / 3.0f},  // portrait: unchanged
        {1080, 1080, {1080, 1440}, 0.5625f},     // square is not landscape
        // Between square and 4:3 a reference 4:3 wide fits the width: just past square it draws
        // as large as the portrait layout did, at 4:3 as large as the height allows.
        {1081, 1080, {1920, 1440}, 1081.0f / 1920.0f},
        {1200, 1000, {1920, 1440}, 0.625f},
        {1280, 960, {1920, 1440}, 960.0f / 1440.0f},
        {1280, 720, {1920, 1440}, 0.5f},  // wider than 4:3: the height, as before
    };
    for (const auto& c : cases) {
        canvas->landscapeReferenceResolution = c.landscapeReference;
        EXPECT_NEAR(canvas->ScaleFactorFor(c.width, c.height), c.expected, 1e-5f)
            << c.width << "x" << c.height;
    }
}

// A panel taller than the screen shrinks around its pivot, its children with it, until it fits;
// one that fits is left alone. Its landscape offset moves it only on a landscape screen.
TEST_F(RectTransformTest, APanelShrinksToFitAndMovesByItsLandscapeOffset) {
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    GameObject* panel = CreateObject("Panel", &canvasObject->transform());
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->sizeDelta = {1000, 2400};
    panelRect->shrinkToFit = true;
    panelRect->landscapeOffset = {300, 0};
    GameObject* button = CreateObject("Button", &panel->transform());
    auto* buttonRect = button->AddComponent<RectTransform>();
    buttonRect->anchorMin = buttonRect->anchorMax = {0.5f, 0};
    buttonRect->pivot = {0.5f, 0};
    buttonRect->sizeDelta = {400, 200};

    h.SetScreen(1080, 1920);
    h.Step();
    EXPECT_NEAR(panelRect->fitScale(), 0.8f, 1e-5f);  // 1920 of 2400 units
    EXPECT_NEAR(buttonRect->ScreenCorners()[0].y, 0, 1e-2f)
        << "the bottom child stays at the screen's bottom";
    EXPECT_NEAR(buttonRect->ScreenCorners()[2].y - buttonRect->ScreenCorners()[0].y, 160, 1e-2f);
    EXPECT_NEAR((buttonRect->ScreenCorners()[0].x + buttonRect->ScreenCorners()[2].x) / 2, 540, 1e-2f);

    canvas->landscapeReferenceResolution = {1080, 1080};
    h.SetScreen(1920, 1080);  // 1920 x 1080 units: the panel shrinks to 1080 of 2400, moves right
    h.Step();
    EXPECT_NEAR(panelRect->fitScale(), 0.45f, 1e-5f);
    EXPECT_NEAR((buttonRect->ScreenCorners()[0].x + buttonRect->ScreenCorners()[2].x) / 2, 960 + 300, 1e-2f);

    panelRect->sizeDelta = {1000, 900};
    h.Step();
    EXPECT_EQ(panelRect->fitScale(), 1.0f);
    EXPECT_NEAR(buttonRect->ScreenCorners()[2].y - buttonRect->ScreenCorners()[0].y, 200, 1e-2f);
}

// A panel fitted to the screen's safe area covers exactly that area on screen.
TEST_F(RectTransformTest, SafeAreaAnchorsCoverTheSafeArea) {
    struct SafeCase {
        Rect safeArea;
        Vector2 min, max;
    } cases[] = {
        {{0, 0, 1080, 2400}, {0, 0}, {1, 1}},
        {{0, 100, 1080, 2200}, {0, 0.0417f}, {1, 0.9583f}},
    };
    h.SetScreen(1080, 2400);
    for (const auto& c : cases) {
        h.SetSafeArea(c.safeArea);
        const AnchorPair anchors = AnchorsOfScreenRect(Screen::safeArea(), Screen::width(), Screen::height());
        EXPECT_NEAR(anchors.min.x, c.min.x, 1e-4f);
        EXPECT_NEAR(anchors.min.y, c.min.y, 1e-4f);
        EXPECT_NEAR(anchors.max.x, c.max.x, 1e-4f);
        EXPECT_NEAR(anchors.max.y, c.max.y, 1e-4f);

        GameObject* panel = CreateObject("SafePanel", &canvasObject->transform());
        auto* rt = panel->AddComponent<RectTransform>();
        rt->StretchTo(anchors.min, anchors.max);
        h.Step();
        const auto corners = rt->ScreenCorners();
        EXPECT_NEAR(corners[0].y, c.safeArea.y, 1e-2f);
        EXPECT_NEAR(corners[2].y, c.safeArea.y + c.safeArea.height, 1e-2f);
        EXPECT_NEAR(corners[2].x, c.safeArea.x + c.safeArea.width, 1e-2f);
        Destroy(panel);
    }
}

TEST_F(RectTransformTest, RotatedAndScaledElementsHitWhereTheyAreDrawn) {
    Image* image = ImageAt("Needle", {540, 960}, {400, 40});
    image->transform().SetLocalEulerAngles({0, 0, 90});
    h.Step();
    auto& rt = image->rectTransform();
    EXPECT_TRUE(rt.ContainsScreenPoint({540, 1100}));  // along the turned length
    EXPECT_FALSE(rt.ContainsScreenPoint({700, 960}));  // where it was before the turn
    image->transform().SetLocalScale({0, 0, 1});
    h.Step();
    EXPECT_FALSE(rt.ContainsScreenPoint({540, 960}));
}

}  // namespace
