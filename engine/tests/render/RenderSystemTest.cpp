/*
 * Checks which renderers, cameras, lights and overlay batches the render system reports while
 * objects are created, disabled, hidden and destroyed. Each test makes its own Harness first and
 * reaches the system of that harness's runtime through RenderSystem::Of. The renderer and overlay
 * tests call Harness::Step where a frame has to pass before the next check.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/PrimitiveMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/RenderSystem.h"
#include "testkit/Harness.h"

namespace {

using namespace engine;

int LiveRenderers(const RenderSystem& s) {
    int n = 0;
    // && binds tighter than ?:, so a null entry counts as 0 and isActiveAndEnabled is not called
    // on it.
    for (const auto& r : s.renderers()) n += r && r->isActiveAndEnabled() ? 1 : 0;
    return n;
}

TEST(RenderSystemTest, DrawsWhatIsEnabledAndForgetsWhatIsHiddenOrDestroyed) {
    testkit::Harness harness;
    GameObject* a = CreateObject("A");
    a->AddComponent<MeshFilter>()->sharedMesh = CreateCube();
    auto* ra = a->AddComponent<MeshRenderer>();
    GameObject* b = CreateObject("B");
    b->AddComponent<MeshFilter>()->sharedMesh = CreateCube();
    b->AddComponent<MeshRenderer>();
    RenderSystem& system = RenderSystem::Of(harness.runtime());
    EXPECT_EQ(&RenderSystem::Of(harness.runtime()), &system) << "one per runtime";
    EXPECT_EQ(LiveRenderers(system), 2);
    ra->SetEnabled(false);
    EXPECT_EQ(LiveRenderers(system), 1);
    ra->SetEnabled(true);
    b->SetActive(false);
    EXPECT_EQ(LiveRenderers(system), 1);
    // b is still inactive here, so a count of 0 after the step means that the renderer of a has
    // stopped counting too.
    Destroy(a);
    harness.Step();
    EXPECT_EQ(LiveRenderers(system), 0);
    EXPECT_EQ(system.framesDrawn(), 0u) << "headless: nothing is drawn";
}

TEST(RenderSystemTest, CamerasComeInDepthOrderAndTheFirstEnabledLightLeads) {
    testkit::Harness harness;
    auto* far = CreateObject("Far")->AddComponent<Camera>();
    // The camera created first gets the larger depth, so a list in creation order would start with
    // far and fail the check below.
    far->depth = 5;
    auto* near = CreateObject("Near")->AddComponent<Camera>();
    near->depth = -1;
    auto* first = CreateObject("Sun")->AddComponent<Light>();
    auto* second = CreateObject("Lamp")->AddComponent<Light>();
    RenderSystem& system = RenderSystem::Of(harness.runtime());
    ASSERT_EQ(system.Cameras().size(), 2u);
    EXPECT_EQ(system.Cameras()[0], near);
    EXPECT_EQ(system.MainLight(), first);
    first->SetEnabled(false);
    EXPECT_EQ(system.MainLight(), second);
}

TEST(RenderSystemTest, TheOverlayStaysReadableUntilTheNextFrameBegins) {
    testkit::Harness harness;
    RenderSystem::Of(harness.runtime());
    OverlayDrawList& overlay = OverlayDrawList::Current();
    overlay.AddQuad(nullptr, {}, {}, {}, {});
    EXPECT_EQ(overlay.batches().size(), 1u);
    harness.Step();
    EXPECT_TRUE(overlay.batches().empty()) << "each frame starts with an empty overlay";
}

}  // namespace
