/*
 * Draws an image with a gradient component and reads the colours of the resulting vertices. The
 * gradient multiplies the image's own colour, so the expected values combine both.
 */
#include "UITestScene.h"
#include "engine/ui/UIGradient.h"

using namespace engine;
using namespace uitest;

namespace {

class GradientTest : public UIFixture {};

TEST_F(GradientTest, TwoColoursRunFromTopToBottomAndMultiplyTheGraphic) {
    Image* image = ImageAt("Knife", {540, 960}, {200, 400});  // y 760..1160
    image->color = {1, 1, 1, 0.5f};
    auto* gradient = image->gameObject().AddComponent<UIGradient>();
    gradient->linearColor1 = {1, 0, 0, 1};
    gradient->linearColor2 = {0, 0, 1, 1};
    h.Step();
    for (const auto& t : Triangles(Drawn())) {
        for (const auto& v : t) {
            // The vertices lie on the outer edges, at y 760 or 1160, so each has one pure end
            // colour: red above the centre, blue below.
            EXPECT_NEAR(v.color.r, v.position.y > 960 ? 1.0f : 0.0f, 1e-5f);
            EXPECT_NEAR(v.color.b, v.position.y > 960 ? 0.0f : 1.0f, 1e-5f);
            EXPECT_NEAR(v.color.a, 0.5f, 1e-5f);  // the image's own alpha
        }
    }
    // Halfway up, halfway between.
    const Color middle = gradient->ColorAt(image->rectTransform().rect(), {0, 0});
    EXPECT_NEAR(middle.r, 0.5f, 1e-5f);
    EXPECT_NEAR(middle.b, 0.5f, 1e-5f);
}

TEST_F(GradientTest, TheAngleTurnsTheAxisAndDisablingRemovesTheEffect) {
    Image* image = ImageAt("Bar", {540, 960}, {400, 100});
    auto* gradient = image->gameObject().AddComponent<UIGradient>();
    gradient->linearColor1 = {1, 1, 1, 1};
    gradient->linearColor2 = {0, 0, 0, 1};
    gradient->angle = 90;  // first colour on the left
    h.Step();
    for (const auto& t : Triangles(Drawn())) {
        // White to black makes any one channel enough to tell the ends apart: 1 at x 340, 0 at x
        // 740.
        for (const auto& v : t) EXPECT_NEAR(v.color.g, v.position.x < 540 ? 1.0f : 0.0f, 1e-5f);
    }
    // The vertices go back to the image's plain white, so the effect leaves nothing behind.
    gradient->SetEnabled(false);
    h.Step();
    for (const auto& t : Triangles(Drawn())) {
        for (const auto& v : t) EXPECT_EQ(v.color, Color(1, 1, 1, 1));
    }
}

}  // namespace
