/*
 * Lays out one text on the fixture's canvas, steps the runtime and inspects two results: the glyph
 * picture in the text's texture and the quad that carries it in the overlay draw list. Field
 * changes take effect at the next step, so tests set fields, step, then measure. Picture rows
 * count from the top while draw list positions count from the bottom, which matters when comparing
 * heights. Sizes are compared within ranges, because exact glyph metrics depend on the font.
 */
#include "UITestScene.h"
#include "engine/ui/FontLibrary.h"
#include "testkit/OverlayRaster.h"

using namespace engine;
using namespace uitest;

namespace {

class TextTest : public UIFixture {
protected:
    // The label is centred on the canvas and keeps the default font, alignment and wrapping. It
    // has no picture until the test steps the runtime.
    Text* Label(const std::string& s, const Vector2& size = {600, 200}) {
        Text* t = Element("Label", {540, 960}, size)->AddComponent<Text>();
        t->text = s;
        t->fontSize = 40;
        return t;
    }
    // The first row (from the top) holding any ink, or -1.
    static int TopInkRow(const Texture& tex) {
        for (int y = 0; y < tex.height; ++y) {
            for (int x = 0; x < tex.width; ++x) {
                // Four bytes a pixel with alpha last: in a picture 10 wide, pixel (3, 2) has its
                // alpha at (2 * 10 + 3) * 4 + 3 = 95. The threshold skips the faint pixels of
                // smoothed edges.
                if (tex.pixels[(static_cast<std::size_t>(y) * tex.width + x) * 4 + 3] > 128) return y;
            }
        }
        return -1;
    }
    static Rect QuadBounds(const OverlayDrawList& list) {
        // The bounds start inside out, so the first vertex sets both corners. With no triangles
        // the width comes out negative, which the caller's check for a width above 0 catches.
        Vector2 mn(1e9f), mx(-1e9f);
        for (const auto& t : Triangles(list)) {
            for (const auto& v : t) {
                mn = glm::min(mn, v.position);
                mx = glm::max(mx, v.position);
            }
        }
        return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
    }
};

TEST_F(TextTest, RendersWhiteGlyphsTintedByItsColour) {
    Text* t = Label("Level 7");
    t->color = {1, 0.8f, 0, 1};
    h.Step();
    TexturePtr tex = t->mainTexture();
    ASSERT_TRUE(tex);
    ASSERT_GT(tex->width, 0);
    EXPECT_EQ(tex->pixels.size(), static_cast<std::size_t>(tex->width) * tex->height * 4);
    int inked = 0;
    for (std::size_t i = 0; i < tex->pixels.size(); i += 4) {
        // Nearly opaque pixels must be white in the picture itself; the label's colour travels in
        // the vertices, as checked below.
        if (tex->pixels[i + 3] > 200) {
            ++inked;
            EXPECT_EQ(tex->pixels[i], 255);
        }
    }
    EXPECT_GT(inked, 100);
    // About one line of a 40-unit font.
    EXPECT_GT(tex->height, 40);
    EXPECT_LT(tex->height, 60);
    ASSERT_EQ(Drawn().batches().size(), 1u);
    EXPECT_EQ(Drawn().batches()[0].texture, tex);
    EXPECT_EQ(Drawn().batches()[0].vertices[0].color, t->color);
}

// On screen a "T" has its bar at the top: the picture is drawn the right way up.
TEST_F(TextTest, TextIsDrawnUpright) {
    Text* t = Label("T");
    t->color = {1, 1, 1, 1};
    t->fontSize = 200;
    h.Step();
    const Texture screen = testkit::RasterizeOverlay(Drawn(), 1080, 1920, {0, 0, 0, 1});
    std::vector<int> inkPerRow;  // screen rows from the top that hold any ink
    for (int y = 0; y < screen.height; ++y) {
        int ink = 0;
        for (int x = 0; x < screen.width; ++x) ink += screen.GetPixel(x, y).r > 0.5f ? 1 : 0;
        if (ink > 0) inkPerRow.push_back(ink);
    }
    ASSERT_GT(inkPerRow.size(), 20u);
    // Rows were collected from the top, so front is the bar and back the foot of the stem.
    // Upside-down text would reverse the ratio.
    EXPECT_GT(inkPerRow.front(), 3 * inkPerRow.back());
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsRectangle) {
    // The rectangle spans x 240..840 and y 860..1060.
    struct AlignCase {
        TextAnchor anchor;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2},
    };
    Text* t = Label("Coins");
    for (const auto& c : cases) {
        t->alignment = c.anchor;
        h.Step();
        const Rect q = QuadBounds(Drawn());
        ASSERT_GT(q.width, 0);
        // For a quad 100 wide the three columns expect x at 240, 490 and 740. Screen y grows
        // upwards, so an upper row ends at 1060 and a lower one starts at 860.
        const float expectedX = c.column == 0 ? 240 : c.column == 1 ? 540 - q.width / 2 : 840 - q.width;
        const float expectedY = c.row == 0 ? 1060 - q.height : c.row == 1 ? 960 - q.height / 2 : 860;
        // Within half a pixel: texts move to whole pixels to stay sharp.
        EXPECT_NEAR(q.x, expectedX, 0.5f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(q.y, expectedY, 0.5f) << static_cast<int>(c.anchor);
        EXPECT_EQ(q.x, std::round(q.x));
        EXPECT_EQ(q.y, std::round(q.y));
    }
}

TEST_F(TextTest, GlyphsAreRenderedAtTheScreensPixelSize) {
    Text* t = Label("Play");
    h.Step();
    const int fullHeight = t->mainTexture()->height;
    const Rect fullQuad = QuadBounds(Drawn());
    h.SetScreen(720, 1280);
    h.Step();
    // Fewer pixels in the picture, the same size on the canvas (two thirds of it on screen).
    EXPECT_NEAR(t->mainTexture()->height, fullHeight * 2.0f / 3.0f, 2.0f);
    EXPECT_NEAR(QuadBounds(Drawn()).height, fullQuad.height * 2.0f / 3.0f, 2.0f);
}

TEST_F(TextTest, LongTextWrapsToTheRectangleUnlessWrappingIsOff) {
    Text* t = Label("Pour the soap into the mold and wait for it to set", {300, 400});
    h.Step();
    EXPECT_LE(t->mainTexture()->width, 300);
    // More than three font sizes high means that the text broke into several lines; with wrapping
    // off it must stay below one and a half.
    EXPECT_GT(t->mainTexture()->height, 3 * 40);
    t->wrap = false;
    h.Step();
    EXPECT_GT(t->mainTexture()->width, 300);
    EXPECT_LT(t->mainTexture()->height, 60);
}

TEST_F(TextTest, UnicodeTextShowsItsAccents) {
    Text* t = Label("e");
    h.Step();
    const int plainTop = TopInkRow(*t->mainTexture());
    t->text = "\xC3\xA9";  // é
    h.Step();
    const int accentTop = TopInkRow(*t->mainTexture());
    // TopInkRow gives -1 for an empty picture, which would pass the comparison below as a very
    // high accent, so both results are checked first.
    ASSERT_GE(plainTop, 0);
    ASSERT_GE(accentTop, 0);
    EXPECT_LT(accentTop, plainTop - 3);
}

TEST_F(TextTest, TheTextIsRenderedAgainOnlyWhenItChanges) {
    Text* t = Label("100");
    h.Step();
    // The version grows when the picture is rendered again, so an equal number after three idle
    // frames shows that no work was repeated.
    const auto version = t->mainTexture()->version;
    h.Step(3);
    EXPECT_EQ(t->mainTexture()->version, version);
    t->text = "150";
    h.Step();
    EXPECT_GT(t->mainTexture()->version, version);
    t->text = "";
    h.Step();
    // An emptied text must stop drawing instead of leaving its last picture on screen.
    EXPECT_TRUE(Triangles(Drawn()).empty());
}

TEST_F(TextTest, AMissingFontIsReportedOnceAndDrawsNothing) {
    Text* t = Label("Hello");
    t->font = "NoSuchFont.ttf";
    h.Step(5);
    EXPECT_TRUE(Triangles(Drawn()).empty());
    // Five frames try the same missing font, yet one error is expected. The later switch to a real
    // font must work, so an earlier failure may not stick to the text.
    EXPECT_EQ(h.log().Count(LogLevel::Error, "NoSuchFont.ttf"), 1);
    t->font = "../../etc/passwd";
    h.Step();
    EXPECT_TRUE(Triangles(Drawn()).empty());
    t->font = "DejaVuSans-Bold.ttf";
    h.Step();
    EXPECT_FALSE(Triangles(Drawn()).empty());
}

TEST_F(TextTest, ACopiedTextHasItsOwnPicture) {
    Text* t = Label("Original");
    h.Step();
    // The original already has a picture when it is copied. If the two shared it, rendering the
    // copy's new text would change the original as well.
    Text* copy = Instantiate(*t, t->transform().parent());
    copy->text = "Copy";
    h.Step();
    ASSERT_TRUE(copy->mainTexture());
    EXPECT_NE(copy->mainTexture(), t->mainTexture());
    EXPECT_NE(copy->mainTexture()->width, t->mainTexture()->width);
}

}  // namespace
