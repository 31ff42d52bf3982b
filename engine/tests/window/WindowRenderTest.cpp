// Renders known scenes in a real window on a private X server and checks the pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/PrimitiveMeshes.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "render/RenderDevice.h"
#include "testkit/VirtualDisplay.h"

namespace {

using namespace engine;

// Half the virtual display's 720 x 1280 in each direction, so the window fits on it, as does the
// 300 x 420 one of the resize test.
constexpr int kWidth = 360;
constexpr int kHeight = 640;
// A channel of 0.1 is 25.5 on the 0-255 scale, between two byte values, so compare it through Near
// and not for equality.
const Color kBackground{0.1f, 0.1f, 0.1f, 1};

// Each suite that uses the fixture makes its own display before its first test and deletes it
// after its last. Suites run one after another, so this one pointer serves them all.
testkit::VirtualDisplay* gDisplay = nullptr;

// 2 x 2 pixels, rows from the top: yellow, blue / green, white.
TexturePtr FourColours() {
    // Without filtering each pixel fills its quarter of a quad with one flat colour, so a test may
    // sample anywhere inside a quarter and expect the exact value.
    auto t = std::make_shared<Texture>();
    t->name = "FourColours";
    t->width = t->height = 2;
    t->filterLinear = false;
    t->repeat = false;
    // Four bytes a pixel, so the first eight are the top row. Alpha is 255 throughout.
    t->pixels = {255, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255};
    return t;
}

// Takes no share of the scene's light, so a test can expect the given colour as it stands. Without
// a texture the main texture is left unset.
MaterialPtr Unlit(const Color& color, TexturePtr texture = nullptr) {
    auto m = std::make_shared<Material>("Unlit test", "Unlit");
    m->SetColor(color);
    if (texture) m->SetMainTexture(std::move(texture));
    return m;
}

// Fills the overlay the way the interface does, in the PreRender phase.
class OverlayPainter : public System {
public:
    // May stay empty: OnFrame checks it first, because calling an empty std::function throws. It
    // runs again in each PreRender phase, not just once.
    std::function<void(OverlayDrawList&)> paint;
    const char* Name() const override { return "overlay painter"; }
    void OnFrame(FramePhase phase, float) override {
        if (phase == FramePhase::PreRender && paint) paint(OverlayDrawList::Current());
    }
};

class WindowRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gDisplay = new testkit::VirtualDisplay(720, 1280); }
    static void TearDownTestSuite() {
        delete gDisplay;
        gDisplay = nullptr;
    }

    // A fatal failure here makes gtest skip the test body and go on to TearDown. The display has
    // to be up before a window can open on it. Ambient light is set to black so that lit surfaces
    // get their brightness from the scene's light alone.
    void SetUp() override {
        ASSERT_TRUE(gDisplay->ok()) << gDisplay->error();
        RegisterEngineTypes();
        Open(false);
        RenderSystem::Of(runtime).ambientLight = Colors::Black;
    }

    // A test may call this again to swap the window for one with another kind of context or sample
    // count. The runtime stays the same object throughout.
    void Open(bool openGlEs, int frameSamples = 0) {
        // Closes the old window before the new one is made. Assigning to the pointer alone would
        // create the second while the first still existed.
        platform.reset();
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.resizable = false;
        options.fixedDeltaTime = 1.0f / 60.0f;
        // The F12 test expects its file in this folder.
        options.screenshotDirectory = ::testing::TempDir();
        options.preferOpenGlEs = openGlEs;
        options.frameSamples = frameSamples;
        std::string error;
        platform = DesktopPlatform::Create(runtime, options, error);
        ASSERT_TRUE(platform) << error;
        // The tests take window units and pixels as equal. On a scaled display the drawable would
        // be larger and the fixed sample points would miss, so this stops early.
        ASSERT_EQ(platform->drawableWidth(), kWidth);
        ASSERT_EQ(platform->drawableHeight(), kHeight);
    }

    // Closes the window while the display still exists; that is deleted only after the suite's
    // last test.
    void TearDown() override { platform.reset(); }

    // A camera at the origin looking along +z and a white light shining the same way, so a lit
    // face turned to the camera shows exactly its material colour.
    Camera* AddCameraAndLight() {
        GameObject* c = CreateObject("Main Camera");
        c->SetTag("MainCamera");
        Camera* camera = c->AddComponent<Camera>();
        camera->backgroundColor = kBackground;
        Light* light = CreateObject("Light")->AddComponent<Light>();
        light->color = Colors::White;
        light->intensity = 1;
        return camera;
    }

    // Mesh and material are taken by value and moved on, so a caller that passes a named pointer
    // still holds its own. The upload test uses this to give two cubes one material. The object is
    // returned for callers that turn or change it afterwards.
    GameObject* AddMesh(const char* name, MeshPtr mesh, MaterialPtr material, const Vector3& at) {
        GameObject* o = CreateObject(name);
        o->transform().SetLocalPosition(at);
        o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        o->AddComponent<MeshRenderer>()->sharedMaterials = {std::move(material)};
        return o;
    }

    // Events are pumped before the frame runs, so input pushed before this call is seen by the
    // first frame it renders. A quit event makes PumpEvents return false, which fails the
    // assertion and ends the loop.
    void Render(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(platform->PumpEvents(runtime, runtime.input()));
            runtime.Frame(platform->NextDeltaTime());
            platform->Present();
        }
    }

    // Goes through a PNG file and back, so the file writer and reader are tested along with the
    // picture. It uses EXPECT because ASSERT cannot be used in a function that returns a value;
    // the result can therefore be null and callers check it.
    TexturePtr Screenshot() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests hold a slash, as in "Shows.../OpenGlEs30", which would
        // otherwise be taken for a folder.
        for (char& ch : name) ch = ch == '/' ? '-' : ch;
        const std::string path = ::testing::TempDir() + "render-test-" + name + ".png";
        EXPECT_TRUE(platform->SaveScreenshot(path));
        std::string error;
        TexturePtr shot = ReadPng(path, &error);
        EXPECT_TRUE(shot) << error;  // the file stays, to be looked at
        return shot;
    }

    // The pixel at a point given from the bottom-left, as the game counts.
    static Color At(const Texture& shot, const Vector2& p) {
        // Image rows count from the top, so y is flipped: in a shot 640 high, y = 40 reads row 640
        // - 1 - 40 = 599. Fractions are cut off, not rounded.
        return shot.GetPixel(static_cast<int>(p.x), shot.height - 1 - static_cast<int>(p.y));
    }
    // Finds the pixel by projecting the world point, so the tests need not know the camera's field
    // of view. Depth is dropped: the result is whatever was drawn in front at that pixel.
    static Color At(const Texture& shot, const Camera& camera, const Vector3& world) {
        return At(shot, Vector2(camera.WorldToScreenPoint(world)));
    }

    // Members are destroyed in reverse order, so the log outlives the runtime and the runtime
    // outlives the platform. Keep this order.
    LogCapture log;
    Runtime runtime;
    std::unique_ptr<DesktopPlatform> platform;
};

::testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance = 3.0f / 255.0f) {
    // Compares red, green and blue but not alpha. The default tolerance is three steps of an 8-bit
    // channel, which absorbs rounding: 0.5 is 127.5 and has to be stored as 127 or 128.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << actual.r * 255 << ", " << actual.g * 255 << ", " << actual.b * 255
                   << "), expected (" << expected.r * 255 << ", " << expected.g * 255 << ", "
                   << expected.b * 255 << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The same scene through both kinds of context the shaders are written for.
class KnownSceneTest : public WindowRenderTest, public ::testing::WithParamInterface<bool> {};
// The second lambda names the runs, and gtest allows only letters, digits and underscores there.
// The name also ends up in the screenshot's file name, so the two runs do not overwrite each
// other's picture.
INSTANTIATE_TEST_SUITE_P(Contexts, KnownSceneTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGlEs30" : "OpenGl33Core"; });

TEST_P(KnownSceneTest, ShowsItsColoursTextureBlendShapeAndOverlayWhereTheyBelong) {
    if (GetParam()) {
        // SetUp has already opened a desktop context; only the OpenGL ES run replaces it.
        Open(true);
        ASSERT_NE(platform->glVersion().find("OpenGL ES 3."), std::string::npos) << platform->glVersion();
    } else {
        ASSERT_EQ(platform->glVersion().find("OpenGL ES"), std::string::npos) << platform->glVersion();
    }
    Camera* camera = AddCameraAndLight();
    const Color red{0.8f, 0.1f, 0.1f, 1};
    // This material is lit, unlike the others in the scene. The cube's edge is 1, so its front
    // face lies at z = 6 - 0.5 = 5.5, where the check below samples it.
    AddMesh("Cube", CreateCube(Vector3(1)), std::make_shared<Material>("Red"), {-1.1f, 1.0f, 6});
    runtime.Find("Cube")->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(red);
    AddMesh("Quad", CreateQuad(1.6f, 1.6f), Unlit(Colors::White, FourColours()), {1.1f, 1.0f, 6});

    // At weight 100 the blend shape moves the whole quad 1.6 to the right; at 50, half of that.
    MeshPtr sliding = CreateQuad(0.8f, 0.8f);
    BlendShape slide;
    slide.name = "Slide";
    // One offset for each vertex, all equal, so the quad slides without changing shape.
    slide.deltaPositions.assign(sliding->vertices.size(), Vector3(1.6f, 0, 0));
    sliding->blendShapes.push_back(slide);
    GameObject* liquid = CreateObject("Liquid");
    liquid->transform().SetLocalPosition({0, -1.2f, 6});
    auto* skinned = liquid->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = sliding;
    skinned->sharedMaterials = {Unlit({1, 0.5f, 0, 1})};
    skinned->SetBlendShapeWeight(0, 50);

    // Large enough to keep buffers of its own rather than join a batch.
    AddMesh("Ball", CreateSphere(0.4f), Unlit({0.5f, 0, 0.5f, 1}), {-1.1f, -1.2f, 6});

    // The runtime takes ownership of the system. The raw pointer is kept only to set the paint
    // function and must not be deleted here.
    auto* painter = new OverlayPainter;
    runtime.AddSystem(std::unique_ptr<System>(painter));
    painter->paint = [](OverlayDrawList& overlay) {
        const TexturePtr none;
        auto v = [](float x, float y, float u, float w) {
            return OverlayVertex{{x, y}, {u, w}, Colors::White};
        };
        // Static, so every frame and both runs hand over the same texture object instead of
        // building a new one each time.
        static const TexturePtr picture = FourColours();
        // Covers 20 to 100 in both directions, so the four colours meet at (60, 60). The samples
        // below fall at (40, 40) and (80, 80) on either side of that, and at (110, 60), ten pixels
        // past the right edge.
        overlay.AddQuad(picture, v(20, 20, 0, 0), v(100, 20, 1, 0), v(100, 100, 1, 1), v(20, 100, 0, 1));
    };

    Render(2);
    TexturePtr shot = Screenshot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, kWidth);
    ASSERT_EQ(shot->height, kHeight);

    EXPECT_TRUE(Near(At(*shot, {2, kHeight - 3.0f}), kBackground)) << "corner";
    EXPECT_TRUE(Near(At(*shot, *camera, {-1.1f, 1.0f, 5.5f}), red)) << "front of the cube, lit head-on";

    // uv (0, 0) is the picture's bottom-left: its last row.
    struct Quadrant {
        Vector3 at;
        Color colour;
        const char* what;
    };
    // The quad is 1.6 wide around (1.1, 1.0), so the middles of its quarters lie 0.4 from the
    // centre: 1.1 - 0.4 = 0.7 and 1.0 + 0.4 = 1.4 for the top left.
    const Quadrant quadrants[] = {{{0.7f, 1.4f, 6}, {1, 1, 0, 1}, "top left"},
                                  {{1.5f, 1.4f, 6}, {0, 0, 1, 1}, "top right"},
                                  {{0.7f, 0.6f, 6}, {0, 1, 0, 1}, "bottom left"},
                                  {{1.5f, 0.6f, 6}, {1, 1, 1, 1}, "bottom right"}};
    for (const Quadrant& q : quadrants) EXPECT_TRUE(Near(At(*shot, *camera, q.at), q.colour)) << q.what;

    EXPECT_TRUE(Near(At(*shot, *camera, {-1.1f, -1.2f, 5.6f}), {0.5f, 0, 0.5f, 1})) << "a large mesh";
    // The quad is 0.8 wide and slides by 1.6 * 50 / 100 = 0.8, so it covers x from 0.4 to 1.2.
    // Weight 0 would cover -0.4 to 0.4 and weight 100 would cover 1.2 to 2.0, so each of the three
    // samples belongs to just one weight.
    const Color orange{1, 0.5f, 0, 1};
    EXPECT_TRUE(Near(At(*shot, *camera, {0.8f, -1.2f, 6}), orange)) << "weight 50 puts the quad halfway";
    EXPECT_TRUE(Near(At(*shot, *camera, {0.0f, -1.2f, 6}), kBackground)) << "not where weight 0 would";
    EXPECT_TRUE(Near(At(*shot, *camera, {1.6f, -1.2f, 6}), kBackground)) << "not where weight 100 would";

    // The overlay's pixels count from the bottom-left too.
    EXPECT_TRUE(Near(At(*shot, {40, 40}), {0, 1, 0, 1})) << "overlay bottom left";
    EXPECT_TRUE(Near(At(*shot, {80, 80}), {0, 0, 1, 1})) << "overlay top right";
    EXPECT_TRUE(Near(At(*shot, {110, 60}), kBackground)) << "beside the overlay";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(WindowRenderTest, SeeThroughMaterialsBlendAndHiddenFacesAreCulled) {
    Camera* camera = AddCameraAndLight();
    // The white wall lies behind everything else, so a culled quad shows up as white and blending
    // has a known colour to start from.
    AddMesh("Wall", CreateQuad(4, 4), Unlit({1, 1, 1, 1}), {0, 0, 8});
    auto glass = Unlit({0, 0, 1, 0.5f});
    glass->transparent = true;
    AddMesh("Glass", CreateQuad(1, 1), glass, {-0.6f, 0, 6});
    // A quad turned away from the camera shows its back, which is not drawn unless culling is off.
    GameObject* away = AddMesh("Away", CreateQuad(0.6f, 0.6f), Unlit({1, 0, 0, 1}), {0.6f, 0.5f, 6});
    away->transform().SetLocalEulerAngles({0, 180, 0});
    GameObject* twoSided =
        AddMesh("Two-sided", CreateQuad(0.6f, 0.6f), Unlit({0, 1, 0, 1}), {0.6f, -0.5f, 6});
    twoSided->transform().SetLocalEulerAngles({0, 180, 0});
    twoSided->GetComponent<MeshRenderer>()->sharedMaterial()->SetFloat("_Cull", 0);

    Render();
    TexturePtr shot = Screenshot();
    ASSERT_TRUE(shot);
    // Half of blue (0, 0, 1) plus half of white (1, 1, 1) gives (0.5, 0.5, 1).
    EXPECT_TRUE(Near(At(*shot, *camera, {-0.6f, 0, 6}), {0.5f, 0.5f, 1, 1})) << "half blue over white";
    EXPECT_TRUE(Near(At(*shot, *camera, {0.6f, 0.5f, 6}), Colors::White)) << "back face culled";
    EXPECT_TRUE(Near(At(*shot, *camera, {0.6f, -0.5f, 6}), {0, 1, 0, 1})) << "two-sided material";
}

// Two renderers on one object share its transform, not their meshes: each see-through one is drawn
// from its own buffers. Both meshes are quads, so drawing the first one's twice would not show as
// broken geometry, only as the wide quad missing.
TEST_F(WindowRenderTest, SeeThroughRenderersOnOneObjectEachDrawTheirOwnMesh) {
    Camera* camera = AddCameraAndLight();
    AddMesh("Wall", CreateQuad(4, 4), Unlit({1, 1, 1, 1}), {0, 0, 8});
    auto blue = Unlit({0, 0, 1, 0.5f});
    blue->transparent = true;
    GameObject* pair = AddMesh("Pair", CreateQuad(0.4f, 0.4f), blue, {0, 0, 6});
    auto red = Unlit({1, 0, 0, 0.5f});
    red->transparent = true;
    // This renderer carries its own mesh, while the MeshRenderer takes the MeshFilter's. That is
    // how one object comes to have two.
    auto* wide = pair->AddComponent<SkinnedMeshRenderer>();
    wide->sharedMesh = CreateQuad(2, 0.4f);
    wide->sharedMaterials = {red};

    Render();
    TexturePtr shot = Screenshot();
    ASSERT_TRUE(shot);
    // At x = 0.8 only the wide quad reaches, since the small one ends at 0.2. Half red over white
    // is (1, 0.5, 0.5).
    EXPECT_TRUE(Near(At(*shot, *camera, {0.8f, 0, 6}), {1, 0.5f, 0.5f, 1})) << "the wide quad, half red";
    // White under half blue is (0.5, 0.5, 1), and half red over that is (0.75, 0.25, 0.5). Drawn
    // the other way round it would be (0.5, 0.25, 0.75), so this also fixes the order of two
    // renderers at the same depth.
    EXPECT_TRUE(Near(At(*shot, *camera, {0, 0, 6}), {0.75f, 0.25f, 0.5f, 1})) << "red over blue over white";
}

TEST_F(WindowRenderTest, SlantedEdgesAreSmoothedWithSeveralSamplesAPixel) {
    // This machine's software rasterizer draws with one sample unless asked for more.
    Open(false, 4);
    Camera* camera = AddCameraAndLight();
    AddMesh("Wall", CreateQuad(4, 4), Unlit({1, 1, 1, 1}), {0, 0, 8});
    GameObject* tile = AddMesh("Tile", CreateQuad(1, 1), Unlit({0, 0, 0, 1}), {0, 0, 6});
    // Edges at 30 degrees cross the pixel grid at many different offsets, leaving many pixels
    // partly covered. Upright edges could fall exactly between pixels and show no greys.
    tile->transform().SetLocalEulerAngles({0, 0, 30});

    Render();
    TexturePtr shot = Screenshot();
    ASSERT_TRUE(shot);
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 6});
    int between = 0, edgePixels = 0;
    for (int dy = -60; dy <= 60; ++dy) {
        for (int dx = -60; dx <= 60; ++dx) {
            const float r =
                At(*shot, {centre.x + static_cast<float>(dx), centre.y + static_cast<float>(dy)}).r;
            // With four samples averaged, a partly covered pixel is about 0.25, 0.5 or 0.75, all
            // well inside these limits.
            if (r > 0.05f && r < 0.95f) ++between;
            // This takes in the tile's black inside as well as its edges. It only guards against a
            // shot without the tile.
            if (r < 0.95f) ++edgePixels;
        }
    }
    ASSERT_GT(edgePixels, 0) << "the tile is on screen";
    // A hard edge gives only black or white; several samples a pixel blend those the edge crosses.
    EXPECT_GT(between, 40) << "pixels between black and white along the tile's slanted edges";
}

TEST_F(WindowRenderTest, GlossyMaterialsShowAHighlightFromTheLight) {
    Camera* camera = AddCameraAndLight();
    struct Ball {
        const char* name;
        float glossiness;
        float x;
    };
    const Ball balls[] = {{"Matte", 0, -1.2f}, {"Polished", 0.4f, 1.2f}};
    for (const Ball& b : balls) {
        auto m = std::make_shared<Material>(b.name);
        m->SetColor({0.5f, 0.5f, 0.5f, 1});
        // Glossiness is the only difference between the two materials, so a brighter spot can come
        // from nothing else.
        m->SetFloat("_Glossiness", b.glossiness);
        AddMesh(b.name, CreateSphere(1.0f, 48, 32), m, {b.x, 0, 6});
    }
    Render();
    TexturePtr shot = Screenshot();
    ASSERT_TRUE(shot);
    for (const Ball& b : balls) {
        float brightest = 0;
        // Searches the face of the ball for its brightest point, because the highlight is not at
        // the centre: the balls stand to the side of the camera. The points are only projected to
        // pixels, so they need not lie on the sphere.
        for (float dx = -0.6f; dx <= 0.6f; dx += 0.05f) {
            for (float dy = -0.6f; dy <= 0.6f; dy += 0.05f) {
                brightest = std::max(brightest, At(*shot, *camera, {b.x + dx, dy, 5.2f}).r);
            }
        }
        // Lit head-on a grey of 0.5 is at most 0.5; the highlight adds up to its glossiness.
        if (b.glossiness == 0) {
            EXPECT_LE(brightest, 0.5f + 3.0f / 255) << b.name;
        } else {
            // The highlight could bring 0.5 up to 0.5 + 0.4 = 0.9. The limit of 0.8 leaves room
            // for the search grid to miss the very peak, yet is far above what a matte ball
            // reaches.
            EXPECT_GE(brightest, 0.8f) << b.name;
        }
    }
}

TEST_F(WindowRenderTest, ParticlesAreDrawnAsTintedCameraFacingQuads) {
    Camera* camera = AddCameraAndLight();
    GameObject* o = CreateObject("Sparks");
    o->transform().SetLocalPosition({0, 0, 5});
    auto* sparks = o->AddComponent<ParticleSystem>();
    // No emission over time, no speed, a box of size zero and equal ends for each range: the
    // single particle from Emit stays at the object's position, one unit across, and outlives the
    // frame.
    sparks->rateOverTime = 0;
    sparks->startSpeed = {0, 0};
    sparks->startSize = {1, 1};
    sparks->startLifetime = {10, 10};
    sparks->shape = ParticleShape::Box;
    sparks->shapeBoxSize = Vector3(0);
    auto square = std::make_shared<Texture>();
    square->width = square->height = 1;
    // One white pixel, so the particle's start colour is all that shows.
    square->pixels = {255, 255, 255, 255};
    sparks->material = Unlit(Colors::White, square);
    sparks->SetStartColor({1, 0.8f, 0.2f, 1});
    sparks->Emit(1);

    Render();
    TexturePtr shot = Screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(At(*shot, *camera, {0, 0, 5}), {1, 0.8f, 0.2f, 1}));
    // The quad reaches 0.5 from its centre, so 0.3 lies inside and the next sample, at 0.7, lies
    // outside.
    EXPECT_TRUE(Near(At(*shot, *camera, {0.3f, 0.3f, 5}), {1, 0.8f, 0.2f, 1})) << "a quad, not a point";
    EXPECT_TRUE(Near(At(*shot, *camera, {0.7f, 0, 5}), kBackground)) << "one unit across";
}

// Large meshes keep buffers of their own; small ones are drawn in per-material batches. Either is
// sent to the GPU again only when something in it changed.
TEST_F(WindowRenderTest, OnlyChangedMeshesAreUploaded) {
    AddCameraAndLight();
    // The counts below hold only while spheres are over the batch limit and cubes within it. If
    // either changes, the test stops here and not with puzzling numbers later.
    ASSERT_GT(CreateSphere()->vertexCount(), kBatchVertexLimit);
    ASSERT_LE(CreateCube()->vertexCount(), kBatchVertexLimit);
    GameObject* a = AddMesh("A", CreateSphere(), Unlit(Colors::White), {-1, 0, 6});
    AddMesh("B", CreateSphere(), Unlit(Colors::White), {1, 0, 6});
    GameObject* c = CreateObject("C");
    c->transform().SetLocalPosition({0, 1.5f, 6});
    auto* skinned = c->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = CreateSphere();
    BlendShape grow;
    // The offsets equal the vertex positions, so a weight of 30 adds 0.3 of each position and
    // enlarges the sphere to 1.3 times its size.
    grow.deltaPositions = skinned->sharedMesh->vertices;
    skinned->sharedMesh->blendShapes.push_back(grow);
    skinned->sharedMaterials = {Unlit(Colors::White)};
    // Batches are made per material, so the two cubes need this one in common to count as a single
    // batch upload.
    const MaterialPtr shared = Unlit(Colors::White);
    GameObject* d = AddMesh("D", CreateCube(Vector3(0.3f)), shared, {-1, -1.5f, 6});
    GameObject* e = AddMesh("E", CreateCube(Vector3(0.3f)), shared, {1, -1.5f, 6});
    const RenderDevice& device = platform->device();

    struct Step {
        const char* what;
        std::function<void()> change;
        int meshUploads;
        int batchUploads;
    };
    // The steps build on each other and must stay in this order: "the same weight again" means
    // nothing unless the weight was set just before. The first frame uploads the three spheres on
    // their own and the two cubes as one batch, hence 3 and 1.
    const Step steps[] = {
        {"first frame", [] {}, 3, 1},
        {"nothing changed", [] {}, 0, 0},
        {"a large object moved",
         [&] {
             a->transform().SetLocalPosition({-1, 0.5f, 6});
         },
         0, 0},
        {"a small object moved",
         [&] {
             d->transform().SetLocalPosition({-1, -1.4f, 6});
         },
         0, 1},
        {"a large mesh edited in place",
         [&] {
             Mesh& m = a->GetComponent<MeshFilter>()->mesh();
             m.vertices[0].x -= 0.1f;
             // The vertices are written directly, so the mesh has to be told that it changed for
             // the new shape to be uploaded.
             m.MarkChanged();
         },
         1, 0},
        {"a large mesh replaced", [&] { a->GetComponent<MeshFilter>()->sharedMesh = CreateSphere(0.4f); }, 1,
         0},
        {"a blend weight set", [&] { skinned->SetBlendShapeWeight(0, 30); }, 1, 0},
        {"the same weight again", [&] { skinned->SetBlendShapeWeight(0, 30); }, 0, 0},
        {"the object moved, weight kept",
         [&] {
             // The blended vertices do not depend on where the object stands, so a move alone
             // reuses what was uploaded for weight 30.
             c->transform().SetLocalPosition({0, 1.2f, 6});
         },
         0, 0},
        {"a small mesh edited in place",
         [&] {
             Mesh& m = e->GetComponent<MeshFilter>()->mesh();
             m.vertices[0].x -= 0.05f;
             m.MarkChanged();
         },
         0, 1},
        {"a small mesh replaced",
         [&] { e->GetComponent<MeshFilter>()->sharedMesh = CreateCube(Vector3(0.3f)); }, 0, 1},
        {"nothing changed again", [] {}, 0, 0},
    };
    for (const Step& s : steps) {
        s.change();
        // Exactly one frame for each step, as the statistics cover only the last one. A second
        // frame would show zero uploads everywhere.
        Render();
        EXPECT_EQ(device.lastFrameStats().meshUploads, s.meshUploads) << s.what;
        EXPECT_EQ(device.lastFrameStats().batchUploads, s.batchUploads) << s.what;
        EXPECT_EQ(device.lastFrameStats().batchedMeshes, 2) << s.what;
    }
}

TEST_F(WindowRenderTest, MeshesOutsideTheViewAreNotDrawnAndBrokenOnesAreReported) {
    AddCameraAndLight();
    AddMesh("Seen", CreateCube(Vector3(1)), Unlit(Colors::White), {0, 0, 6});
    AddMesh("Behind", CreateCube(Vector3(1)), Unlit(Colors::White), {0, 0, -6});
    auto broken = CreateCube(Vector3(1));
    broken->subMeshes[0].push_back(999);  // out of range, and no longer a multiple of three
    // Together the three pushes add one more triangle, whose first index is the bad one.
    broken->subMeshes[0].push_back(0);
    broken->subMeshes[0].push_back(1);
    AddMesh("Broken", broken, Unlit(Colors::White), {1, 0, 6});

    // Two frames, so an error logged in each of them would be counted twice.
    Render(2);
    // Only "Behind" counts as culled. "Broken" is in view but refused, which leaves "Seen" as the
    // single draw call.
    EXPECT_EQ(platform->device().lastFrameStats().culled, 1);
    EXPECT_EQ(platform->device().lastFrameStats().drawCalls, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "'Broken' cannot be drawn"), 1) << "reported once, not every frame";
}

// SDL counts from the top-left in window points; the game from the bottom-left in pixels.
TEST_F(WindowRenderTest, MouseAndTouchBecomeThePointerFromTheBottomLeft) {
    struct Case {
        const char* what;
        std::function<void()> push;
        Vector2 expected;
    };
    const Case cases[] = {
        {"mouse",
         [] {
             SDL_Event e{};
             e.type = SDL_MOUSEBUTTONDOWN;
             e.button.button = SDL_BUTTON_LEFT;
             e.button.state = SDL_PRESSED;
             e.button.x = 30;
             e.button.y = 100;
             // Ties the event to the test's window, found through the current OpenGL context.
             e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
             SDL_PushEvent(&e);
         },
         {30, kHeight - 100}},
        {"finger",
         [] {
             SDL_Event e{};
             e.type = SDL_FINGERDOWN;
             e.tfinger.fingerId = 7;
             // SDL gives finger positions as fractions of the window, from the top-left: 0.25 down
             // is 0.75 up, or 480 of 640 pixels.
             e.tfinger.x = 0.5f;
             e.tfinger.y = 0.25f;
             SDL_PushEvent(&e);
         },
         {kWidth * 0.5f, kHeight * 0.75f}},
    };
    Render(3);  // the window's own first events (the real pointer entering it) come first
    for (const Case& c : cases) {
        c.push();
        Render();
        EXPECT_TRUE(runtime.input().pressedThisFrame()) << c.what;
        EXPECT_NEAR(runtime.input().position().x, c.expected.x, 0.5f) << c.what;
        // The mouse at 100 from the top is expected at 640 - 100 = 540. Half a pixel of tolerance
        // is tight enough to catch a flip that is off by one, which would give 539.
        EXPECT_NEAR(runtime.input().position().y, c.expected.y, 0.5f) << c.what;
        EXPECT_EQ(Screen::width(), kWidth);
        EXPECT_EQ(Screen::height(), kHeight);
        // Lift it again for the next case.
        SDL_Event up{};
        // The release has to match its press: the same button, or the same finger id.
        if (std::string(c.what) == "mouse") {
            up.type = SDL_MOUSEBUTTONUP;
            up.button.button = SDL_BUTTON_LEFT;
        } else {
            up.type = SDL_FINGERUP;
            up.tfinger.fingerId = 7;
        }
        SDL_PushEvent(&up);
        Render();
        EXPECT_TRUE(runtime.input().releasedThisFrame()) << c.what;
    }
}

TEST_F(WindowRenderTest, F12WritesAScreenshotDuringPlay) {
    AddCameraAndLight();
    // A screenshot needs a frame that has already been rendered, so one is drawn before the key is
    // pressed.
    Render();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&key);
    Render();
    std::string path;
    for (const LogRecord& r : log.Records()) {
        const std::string prefix = "Screenshot written to ";
        // Keeps a record only if it starts with the prefix, then takes the text up to " (". For
        // "Screenshot written to /tmp/x.png (" the prefix is 22 long and the bracket part starts
        // at 32, leaving the 10 characters of the path.
        if (r.text.rfind(prefix, 0) == 0)
            path = r.text.substr(prefix.size(), r.text.find(" (") - prefix.size());
    }
    ASSERT_FALSE(path.empty()) << "no screenshot was logged";
    EXPECT_EQ(path.rfind(::testing::TempDir(), 0), 0u) << path;
    EXPECT_NE(path.find("/lather-"), std::string::npos) << path;
    TexturePtr shot = ReadPng(path);
    ASSERT_TRUE(shot) << path;
    EXPECT_TRUE(Near(At(*shot, {kWidth / 2.0f, kHeight / 2.0f}), kBackground));
    // Removed at the end, unlike the files of Screenshot, which stay for inspection.
    std::remove(path.c_str());
}

TEST_F(WindowRenderTest, AResizedWindowRendersAndReportsItsNewSize) {
    AddCameraAndLight();
    Render();
    // The window was opened as not resizable, but that holds back the user, not the program.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 300, 420);
    // Under X the new size comes back as an event, so a few frames are given for it to arrive and
    // take effect.
    Render(3);
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Screen::height(), 420);
    TexturePtr shot = Screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 300);
    EXPECT_EQ(shot->height, 420);
}

TEST_F(WindowRenderTest, ClosingTheWindowEndsTheLoop) {
    Render();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Calls PumpEvents directly, because Render asserts that it returns true.
    EXPECT_FALSE(platform->PumpEvents(runtime, runtime.input()));
}

TEST_F(WindowRenderTest, ScreenshotsNeedAFrameAndAWritablePlace) {
    // The window is open but no frame has been drawn, so saving must fail for that reason even
    // though the folder is writable.
    EXPECT_FALSE(platform->SaveScreenshot(::testing::TempDir() + "never.png"));
    EXPECT_EQ(log.Count(LogLevel::Error, "nothing has been rendered yet"), 1);
    AddCameraAndLight();
    Render();
    // A frame exists by now, so the missing folder is the only cause left for a failure.
    EXPECT_FALSE(platform->SaveScreenshot("/nonexistent-folder/shot.png"));
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot write the PNG file /nonexistent-folder/shot.png"), 1);
}

}  // namespace
