/*
 * Checks the geometry that images produce: partial fills, texture coordinates, sizes, sliced
 * borders and drawing order. Tests place an image, step one frame so that the draw list is
 * rebuilt, then examine its triangles by area, by points they should or should not cover, and by
 * vertex data. One test also rasterizes the list and counts pixels. Positions are in screen units
 * with y pointing up, on a screen of 1080 x 1920.
 */
#include "UITestScene.h"
#include "testkit/OverlayRaster.h"

using namespace engine;
using namespace uitest;

namespace {

class ImageTest : public UIFixture {
protected:
    // A 1000 x 100 bar with its bottom-left corner at (40, 900).
    Image* Bar(Image::FillMethod method, int origin, float amount) {
        // Centred at 540, a width of 1000 runs from x 40 to 1040, the limits used in the fill
        // cases.
        Image* bar = ImageAt("Bar", {540, 950}, {1000, 100});
        bar->type = Image::Type::Filled;
        bar->fillMethod = method;
        bar->fillOrigin = origin;
        bar->fillAmount = amount;
        bar->color = {0.2f, 0.8f, 0.3f, 1};
        return bar;
    }
};

TEST_F(ImageTest, HorizontalFillDrawsItsShareOfTheBar) {
    struct FillCase {
        float amount;
        int origin;
        float expectedMinX, expectedMaxX;
    } cases[] = {
        {0.0f, 0, 0, 0},                            // nothing at all
        {0.4f, 0, 40, 440},                         // from the left
        {1.0f, 0, 40, 1040}, {0.4f, 1, 640, 1040},  // from the right
        {1.7f, 0, 40, 1040},                        // beyond 1 is full
    };
    Image* bar = Bar(Image::FillMethod::Horizontal, 0, 0);
    for (const auto& c : cases) {
        // One bar serves all the cases, so both fields are set on every pass and nothing carries
        // over.
        bar->fillAmount = c.amount;
        bar->fillOrigin = c.origin;
        h.Step();
        const auto tris = Triangles(Drawn());
        EXPECT_NEAR(CoveredArea(tris), (c.expectedMaxX - c.expectedMinX) * 100, 1e-1f) << c.amount;
        // An empty fill has no edges to probe; its area of zero has already been checked.
        if (c.expectedMaxX == 0) continue;
        // Points one unit inside and one unit outside each edge catch a fill of the right area in
        // the wrong place.
        EXPECT_TRUE(Covers(tris, {c.expectedMinX + 1, 950})) << c.amount;
        EXPECT_TRUE(Covers(tris, {c.expectedMaxX - 1, 950})) << c.amount;
        EXPECT_FALSE(Covers(tris, {c.expectedMaxX + 1, 950})) << c.amount;
        EXPECT_FALSE(Covers(tris, {c.expectedMinX - 1, 950})) << c.amount;
        for (const auto& t : tris) {
            for (const auto& v : t) EXPECT_EQ(v.color, bar->color);
        }
    }
}

// The same through pixels: the drawn list rasterized as the renderer would draw it.
TEST_F(ImageTest, FilledBarPixelsShowItsShare) {
    Image* bar = Bar(Image::FillMethod::Horizontal, 0, 0);
    bar->color = {0, 1, 0, 1};
    for (float amount : {0.0f, 0.4f, 1.0f}) {
        bar->fillAmount = amount;
        h.Step();
        const Texture screen = testkit::RasterizeOverlay(Drawn(), 1080, 1920, {0, 0, 0, 1});
        int green = 0, greenOutsideBar = 0;
        for (int y = 0; y < 1920; ++y) {
            for (int x = 0; x < 1080; ++x) {
                // The bar is pure green on black, so half of the green channel separates its
                // pixels from the background.
                if (screen.GetPixel(x, y).g < 0.5f) continue;
                ++green;
                // Texture rows count from the top and interface units from the bottom: the bar's
                // units 900 to 999 are rows 1019 down to 920.
                const int fromBottom = 1919 - y;
                if (x < 40 || x >= 1040 || fromBottom < 900 || fromBottom >= 1000) ++greenOutsideBar;
            }
        }
        // 0.4 of 1000 columns is 400, times 100 rows gives 40000 pixels. Rounding keeps a product
        // just below a whole number from losing a column.
        EXPECT_EQ(green, static_cast<int>(std::lround(amount * 1000)) * 100) << amount;
        EXPECT_EQ(greenOutsideBar, 0) << amount;
    }
}

TEST_F(ImageTest, FilledBarUncoversThePictureInsteadOfSqueezingIt) {
    Image* bar = Bar(Image::FillMethod::Horizontal, 0, 0.4f);
    h.Step();
    float maxU = 0;
    for (const auto& t : Triangles(Drawn())) {
        for (const auto& v : t) maxU = std::max(maxU, v.uv.x);
    }
    // The coordinates stop at 0.4 along with the fill; a squeezed picture would still reach 1.
    EXPECT_NEAR(maxU, 0.4f, 1e-5f);
    (void)bar;
}

TEST_F(ImageTest, VerticalFillGrowsFromItsOrigin) {
    Image* bar = ImageAt("Column", {540, 960}, {100, 1000});  // y from 460 to 1460
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Vertical;
    for (int origin : {0, 1}) {
        bar->fillOrigin = origin;
        bar->fillAmount = 0.25f;
        h.Step();
        const auto tris = Triangles(Drawn());
        EXPECT_NEAR(CoveredArea(tris), 100 * 250, 1e-1f);
        // A quarter of 1000 covers y 460 to 710 from the bottom or 1210 to 1460 from the top, so
        // the two probes swap roles with the origin.
        const float inside = origin == 0 ? 500 : 1420;
        const float outside = origin == 0 ? 1420 : 500;
        EXPECT_TRUE(Covers(tris, {540, inside})) << origin;
        EXPECT_FALSE(Covers(tris, {540, outside})) << origin;
    }
}

// A square image centred at (540, 960), 400 units wide: each eighth of a turn is one eighth of it.
TEST_F(ImageTest, RadialFillSweepsFromItsOriginTheRightWay) {
    struct RadialCase {
        const char* why;
        float amount;
        Image::Origin360 origin;
        bool clockwise;
        Vector2 inside, outside;
    } cases[] = {
        {"a quarter from the top, clockwise: the top-right quarter",
         0.25f,
         Image::Origin360::Top,
         true,
         {640, 1060},
         {440, 1060}},
        {"a quarter from the top, counter-clockwise: the top-left quarter",
         0.25f,
         Image::Origin360::Top,
         false,
         {440, 1060},
         {640, 1060}},
        {"an eighth from the top reaches the corner",
         0.125f,
         Image::Origin360::Top,
         true,
         {600, 1150},
         {700, 1000}},
        {"half from the bottom, clockwise: the left half",
         0.5f,
         Image::Origin360::Bottom,
         true,
         {400, 900},
         {700, 900}},
        {"three quarters from the right, clockwise: all but the top-right",
         0.75f,
         Image::Origin360::Right,
         true,
         {640, 860},
         {640, 1060}},
        {"nothing", 0.0f, Image::Origin360::Top, true, {0, 0}, {540, 1100}},
        {"whole", 1.0f, Image::Origin360::Bottom, true, {739, 761}, {745, 960}},
    };
    // Spans x 340 to 740 and y 760 to 1160. An eighth clockwise from the top ends at the corner
    // (740, 1160): the probe (600, 1150) is 60 right and 190 up from the centre, inside that
    // wedge, while (700, 1000) is 160 right and 40 up, past it.
    Image* dial = ImageAt("Dial", {540, 960}, {400, 400});
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    for (const auto& c : cases) {
        dial->fillAmount = c.amount;
        // The field is a plain int whose meaning depends on the fill method, hence the cast.
        dial->fillOrigin = static_cast<int>(c.origin);
        dial->fillClockwise = c.clockwise;
        h.Step();
        const auto tris = Triangles(Drawn());
        EXPECT_NEAR(CoveredArea(tris), 400 * 400 * c.amount, 1.0f) << c.why;
        // With nothing drawn no point can be inside, so that case's inside point is not used.
        if (c.amount > 0) {
            EXPECT_TRUE(Covers(tris, c.inside)) << c.why;
        }
        EXPECT_FALSE(Covers(tris, c.outside)) << c.why;
        for (const auto& t : tris) {
            // A positive area means counter-clockwise winding. It has to hold for both sweep
            // directions, so mirroring the sweep must not flip the triangles; being strict, it
            // also rules out triangles of no area.
            EXPECT_GT(TwiceArea(t[0].position, t[1].position, t[2].position), 0)
                << c.why << ": counter-clockwise";
        }
    }
}

TEST_F(ImageTest, SpriteRegionsMapToTheirTextureCoordinates) {
    auto texture = std::make_shared<Texture>();
    texture->width = 200;
    texture->height = 100;
    texture->pixels.assign(200 * 100 * 4, 255);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    // In texture pixels from the bottom-left: x 100 to 200 of 200 gives u 0.5 to 1, and y 0 to 50
    // of 100 gives v 0 to 0.5.
    sprite->rect = {100, 0, 100, 50};  // the right half of the bottom rows
    Image* image = ImageAt("Icon", {540, 960}, {100, 100});
    image->sprite = sprite;
    h.Step();
    const auto tris = Triangles(Drawn());
    ASSERT_EQ(Drawn().batches().size(), 1u);
    // The batch must hold the very same texture object, not one with equal contents.
    EXPECT_EQ(Drawn().batches()[0].texture, texture);
    for (const auto& t : tris) {
        for (const auto& v : t) {
            const bool left = v.position.x < 540, bottom = v.position.y < 960;
            EXPECT_FLOAT_EQ(v.uv.x, left ? 0.5f : 1.0f);
            EXPECT_FLOAT_EQ(v.uv.y, bottom ? 0.0f : 0.5f);
        }
    }
}

TEST_F(ImageTest, NativeSizeAndPreservedAspect) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 256, 128};
    Image* image = ImageAt("Icon", {540, 960}, {10, 10});
    image->rectTransform().anchorMax = {1, 1};  // stretched: native size must collapse the anchors
    image->sprite = sprite;
    image->SetNativeSize();
    // sizeDelta is the full size only while the anchors coincide, so both checks are needed to
    // know the image is really 256 x 128.
    EXPECT_EQ(image->rectTransform().sizeDelta, Vector2(256, 128));
    EXPECT_EQ(image->rectTransform().anchorMax, image->rectTransform().anchorMin);

    sprite->pixelsPerUnit = 200;  // a high-resolution picture shows at half its pixels
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform().sizeDelta, Vector2(128, 64));

    image->rectTransform().sizeDelta = {400, 400};
    image->preserveAspect = true;
    h.Step();
    const auto tris = Triangles(Drawn());
    // A 2:1 picture in a 400 x 400 rectangle is drawn 400 x 200, y 860 to 1060, leaving the point
    // at 1110 in the empty band above.
    EXPECT_NEAR(CoveredArea(tris), 400 * 200, 1e-1f);
    EXPECT_FALSE(Covers(tris, {540, 960 + 150}));
}

TEST_F(ImageTest, SlicedImagesKeepTheirBordersAndStretchTheMiddle) {
    auto texture = std::make_shared<Texture>();
    texture->width = texture->height = 64;
    texture->pixels.assign(64 * 64 * 4, 255);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = {0, 0, 64, 64};
    sprite->border = {16, 16, 16, 16};
    Image* panel = ImageAt("Panel", {540, 960}, {400, 200});  // x 340..740, y 860..1060
    panel->sprite = sprite;
    panel->type = Image::Type::Sliced;
    h.Step();
    const auto tris = Triangles(Drawn());
    // The borders cut the image into a grid of 3 x 3 pieces, with two triangles each.
    EXPECT_EQ(tris.size(), 18u);
    EXPECT_NEAR(CoveredArea(tris), 400 * 200, 1e-1f);
    // The vertex 16 units in from the bottom-left corner samples the border line of the texture.
    bool foundBorderVertex = false;
    for (const auto& t : tris) {
        for (const auto& v : t) {
            // The left edge 340 + 16 is 356 and the bottom edge 860 + 16 is 876; in the texture
            // the same line is at 16 / 64 = 0.25.
            if (std::fabs(v.position.x - 356) < 1e-3f && std::fabs(v.position.y - 876) < 1e-3f) {
                foundBorderVertex = true;
                EXPECT_NEAR(v.uv.x, 0.25f, 1e-5f);
                EXPECT_NEAR(v.uv.y, 0.25f, 1e-5f);
            }
        }
    }
    // Without this flag the checks in the loop would pass unnoticed if no vertex lay on the
    // border.
    EXPECT_TRUE(foundBorderVertex);

    // Smaller than its borders: they shrink together and still cover the rectangle exactly.
    panel->rectTransform().sizeDelta = {20, 20};
    h.Step();
    EXPECT_NEAR(CoveredArea(Triangles(Drawn())), 400, 1e-2f);
}

TEST_F(ImageTest, HiddenAndDisabledImagesAreNotDrawn) {
    // The panel has no graphic of its own, so all the area drawn belongs to the child.
    GameObject* panel = Element("Panel", {540, 960}, {500, 500});
    Image* child = ImageAt("Child", {0, 0}, {100, 100}, panel);
    h.Step();
    EXPECT_NEAR(CoveredArea(Triangles(Drawn())), 100 * 100, 1e-2f);
    panel->SetActive(false);
    h.Step();
    EXPECT_TRUE(Triangles(Drawn()).empty());
    // Shown again first, so that the next empty result comes from the child's disabled component
    // alone.
    panel->SetActive(true);
    child->SetEnabled(false);
    h.Step();
    EXPECT_TRUE(Triangles(Drawn()).empty());
}

TEST_F(ImageTest, ChildrenDrawAfterTheirParentsAndCanvasesBySortingOrder) {
    Image* back = ImageAt("Back", {540, 960}, {500, 500});
    back->color = {1, 0, 0, 1};
    ImageAt("Front", {0, 0}, {100, 100}, &back->gameObject())->color = {0, 1, 0, 1};
    GameObject* overlayCanvas = CreateObject("Popup Canvas");
    overlayCanvas->AddComponent<Canvas>()->sortingOrder = 5;
    // Order 10 beats the popup canvas's 5, although that canvas was created later, so creation
    // order cannot explain the result.
    canvas->sortingOrder = 10;  // the first canvas now draws last
    GameObject* popup = CreateObject("Popup", &overlayCanvas->transform());
    popup->AddComponent<RectTransform>();
    popup->AddComponent<Image>()->color = {0, 0, 1, 1};
    h.Step();
    const auto tris = Triangles(Drawn());
    ASSERT_EQ(tris.size(), 6u);
    // Each image is two triangles: 0 and 1 are the popup, 2 and 3 the back, 4 and 5 its child.
    EXPECT_EQ(tris[0][0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(tris[2][0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(tris[4][0].color, Color(0, 1, 0, 1));
}

}  // namespace
