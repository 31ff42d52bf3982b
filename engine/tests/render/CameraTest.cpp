/*
 * Checks the camera's conversions between world and screen, the cropping of the view on landscape
 * screens, and the choice of the main camera. Screen points have their origin at the bottom left
 * and carry the depth in z, which lets a point be converted to the screen and back without loss.
 * The expected pixels are worked out for a 90 degree vertical view, where half the visible height
 * equals the distance ahead. Cameras made inside loops are destroyed, and a step is run, before
 * the next case.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "testkit/Harness.h"

namespace {

using namespace engine;

class CameraTest : public ::testing::Test {
protected:
    CameraTest() { harness.SetScreen(1080, 1920); }
    // Builds an object at the given place and turn with a camera on it. Pass false for tagged to
    // get a camera that Camera::main() must pass over.
    Camera* MakeCamera(const char* name, const Vector3& at, const Vector3& euler, bool tagged = true) {
        GameObject* o = CreateObject(name);
        if (tagged) o->SetTag("MainCamera");
        o->transform().SetLocalPosition(at);
        o->transform().SetLocalEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
    testkit::Harness harness;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(CameraTest, WorldPointsLandOnTheScreenFromTheBottomLeft) {
    Camera* camera = MakeCamera("Main Camera", {0, 0, 0}, {0, 0, 0});
    camera->fieldOfView = 90;
    // With a 90 degree vertical view, a point as far up as it is ahead sits on the top edge.
    struct Case {
        Vector3 world;
        Vector3 screen;
        const char* what;
    };
    // Width over height, 0.5625 here. At depth 5 the view reaches 5 up and 5 * 0.5625 = 2.8125 to
    // the side.
    const float aspect = 1080.0f / 1920.0f;
    const Case cases[] = {
        {{0, 0, 5}, {540, 960, 5}, "straight ahead: the centre"},
        {{0, 5, 5}, {540, 1920, 5}, "top edge"},
        {{0, -5, 5}, {540, 0, 5}, "bottom edge"},
        {{5 * aspect, 0, 5}, {1080, 960, 5}, "right edge (x to the right)"},
        {{-5 * aspect, 5, 10}, {270, 1440, 10}, "a quarter in from the left and the top, farther away"},
    };
    // In the last case the view at depth 10 reaches 10 up and 5.625 to the side. The point lies
    // half of that up and half of that left, giving y = 960 + 480 = 1440 and x = 540 - 270 = 270.
    for (const Case& c : cases) ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.05f, c.what);
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreenForTurnedAndOrthographicCameras) {
    struct Case {
        bool orthographic;
        Vector3 position, euler;
        const char* what;
    };
    const Case cases[] = {{false, {0, 0, 0}, {0, 0, 0}, "at the origin"},
                          {false, {1, 3, -8}, {20, -35, 0}, "raised and turned"},
                          {true, {0, 2, -4}, {10, 0, 0}, "orthographic"}};
    const Vector3 points[] = {{0.3f, -0.2f, 4}, {2, 1, 9}, {-1.5f, 0.5f, 3}};
    for (const Case& c : cases) {
        Camera* camera = MakeCamera(c.what, c.position, c.euler);
        camera->orthographic = c.orthographic;
        for (const Vector3& p : points) {
            // The z kept here is the depth that ScreenToWorldPoint needs to find the point again;
            // the ray below gets only x and y.
            const Vector3 screen = camera->WorldToScreenPoint(p);
            ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f, c.what);
            const Ray ray = camera->ScreenPointToRay(Vector2(screen));
            // Only directions are compared, so the ray may start anywhere on the line through the
            // pixel.
            const Vector3 toPoint = p - ray.origin;
            // The ray through the point's pixel passes through the point.
            ExpectNear(glm::normalize(toPoint), ray.direction, 1e-3f, c.what);
        }
        Destroy(&camera->gameObject());
        harness.Step();
    }
}

// A landscape screen keeps only `landscapeView`'s band of the view's height, eased in from a square
// screen; a portrait screen always sees the whole height. Picking through the cropped view still
// finds the point under the pixel.
TEST_F(CameraTest, ALandscapeScreenCropsTheViewToItsBand) {
    struct Case {
        int width, height;
        Vector2 band;
        Vector3 world;
        float screenY;
        const char* what;
    };
    // The band is given in fractions of the view's height, 0 at the bottom and 1 at the top. At
    // depth 5 the view runs from -5 to 5, so y = 2.5 is at 0.75, the top of the band 0.25 to 0.75,
    // and lands on 1080. At 7:6 the crop is half eased in, so 0.5 to 1 becomes 0.25 to 1; the axis
    // at 0.5 is then a third of the way up, at 360.
    const Case cases[] = {
        {1920,
         1080,
         {0.25f, 0.75f},
         {0, 2.5f, 5},
         1080,
         "16:9, the middle half: a quarter up is the top edge"},
        {1920, 1080, {0.25f, 0.75f}, {0, -2.5f, 5}, 0, "16:9, the middle half: a quarter down is the bottom"},
        {1920, 1080, {0.5f, 1.0f}, {0, 0, 5}, 0, "16:9, the upper half: the axis is the bottom edge"},
        {2400,
         1080,
         {-0.5f, 0.5f},
         {0, -5, 5},
         540,
         "wider than 16:9, a band below the view: the old bottom mid-height"},
        {1440, 1080, {0.5f, 1.0f}, {0, 0, 5}, 0, "4:3 is cropped as much"},
        {1260,
         1080,
         {0.5f, 1.0f},
         {0, 0, 5},
         360,
         "7:6, half way from square to 4:3: a quarter off the bottom"},
        {1080, 1080, {0.25f, 0.75f}, {0, 5, 5}, 1080, "square: nothing cropped"},
        {1080, 1920, {0.25f, 0.75f}, {0, 5, 5}, 1920, "portrait: nothing cropped"},
    };
    for (const Case& c : cases) {
        harness.SetScreen(c.width, c.height);
        Camera* camera = MakeCamera(c.what, {0, 0, 0}, {0, 0, 0});
        camera->fieldOfView = 90;
        camera->landscapeView = c.band;
        const Vector3 screen = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.y, c.screenY, 0.05f) << c.what;
        // The points all have x = 0, so cropping the height must leave them in the middle of the
        // width.
        EXPECT_NEAR(screen.x, c.width * 0.5f, 0.05f) << c.what;
        // The band stays set while both projections are tried, so the way back has to undo the
        // crop as well.
        for (bool orthographic : {false, true}) {
            camera->orthographic = orthographic;
            for (const Vector3& p : {Vector3(0.3f, -0.2f, 4), Vector3(2, 1, 9)}) {
                ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p, 1e-3f, c.what);
            }
        }
        Destroy(&camera->gameObject());
        harness.Step();
    }
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedSo) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera("Other", {0, 0, 0}, {0, 0, 0}, false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* tagged = MakeCamera("Main Camera", {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), tagged);
    // A disabled component and an inactive object are tried one at a time, so each is shown to be
    // enough to hide the camera. The untagged camera stays usable throughout and must not step in.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->SetEnabled(true);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), tagged);
    Destroy(&tagged->gameObject());
    // The step lets the destruction take effect before main() is asked again.
    harness.Step();
    EXPECT_EQ(Camera::main(), nullptr);
    (void)untagged;
}

}  // namespace
