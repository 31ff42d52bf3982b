// Rendering in a real window on a private X server (Mesa's software GL when there is no GPU).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/PrimitiveMeshes.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "render/RenderDevice.h"
#include "testkit/VirtualDisplay.h"

using namespace engine;

namespace {

// A soap block cut into 600 cells, each with its own two-part mesh (outside and cut face), the
// way the slicer leaves them, and each moving on its own every frame.
struct CellScene {
    testkit::VirtualDisplay display;
    Runtime runtime;
    std::unique_ptr<DesktopPlatform> platform;
    std::vector<Transform*> cells;
    std::string error;

    CellScene() {
        if (!display.ok()) {
            error = display.error();
            return;
        }
        RegisterEngineTypes();
        WindowOptions options;
        options.vsync = false;
        options.fixedDeltaTime = 1.0f / 60.0f;
        platform = DesktopPlatform::Create(runtime, options, error);
        if (!platform) return;
        GameObject* c = CreateObject("Main Camera");
        c->SetTag("MainCamera");
        c->transform().SetLocalPosition({0, 4, -9});
        c->transform().SetLocalEulerAngles({25, 0, 0});
        c->AddComponent<Camera>();
        CreateObject("Light")->transform().SetLocalEulerAngles({50, -30, 0});
        runtime.Find("Light")->AddComponent<Light>();
        auto outside = std::make_shared<Material>("Soap");
        outside->SetColor({0.95f, 0.5f, 0.65f, 1});
        auto inside = std::make_shared<Material>("Cut face");
        inside->SetColor({1, 0.8f, 0.85f, 1});
        for (int i = 0; i < 600; ++i) {
            MeshPtr mesh = CreateCube(Vector3(0.2f));
            auto& all = mesh->subMeshes[0];
            mesh->subMeshes.push_back(std::vector<std::uint32_t>(all.end() - 6, all.end()));
            all.resize(all.size() - 6);
            GameObject* cell = CreateObject("Cell");
            cell->AddComponent<MeshFilter>()->sharedMesh = mesh;
            cell->AddComponent<MeshRenderer>()->sharedMaterials = {outside, inside};
            cells.push_back(&cell->transform());
        }
    }

    void Move(float t) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const float k = static_cast<float>(i);
            const float x = static_cast<float>(i % 20) * 0.25f - 2.4f;
            const float z = static_cast<float>((i / 20) % 10) * 0.25f;
            const float y = static_cast<float>(i / 200) * 0.25f + 0.1f * std::sin(t * 3 + k);
            cells[i]->SetLocalPosition({x, y, z});
            cells[i]->SetLocalEulerAngles({0, t * 40 + k, 0});
        }
    }

    void Frame(float t) {
        Move(t);
        platform->PumpEvents(runtime, runtime.input());
        runtime.Frame(platform->NextDeltaTime());
        platform->Present();
    }
};

// The whole frame as the game loop runs it: move the cells, run the frame (the draw calls), present.
void BM_Render600MovingCells(benchmark::State& state) {
    CellScene scene;
    if (!scene.platform) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    float t = 0;
    for (int i = 0; i < 5; ++i) scene.Frame(t += 1.0f / 60.0f);
    for (auto _ : state) scene.Frame(t += 1.0f / 60.0f);
    const auto& stats = scene.platform->device().lastFrameStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["batchedMeshes"] = stats.batchedMeshes;
    state.SetLabel(scene.platform->glVersion());
}
BENCHMARK(BM_Render600MovingCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Only the Render phase: what the render system and the device spend issuing one frame.
void BM_DrawCallsFor600MovingCells(benchmark::State& state) {
    CellScene scene;
    if (!scene.platform) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    float t = 0;
    for (int i = 0; i < 5; ++i) scene.Frame(t += 1.0f / 60.0f);
    RenderSystem& render = RenderSystem::Of(scene.runtime);
    for (auto _ : state) {
        scene.Move(t += 1.0f / 60.0f);
        render.DrawNow();
        scene.platform->Present();
    }
}
BENCHMARK(BM_DrawCallsFor600MovingCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

namespace {
// Presenting alone: copying the finished frame into the window (under Xvfb, a software copy).
void BM_PresentOnly(benchmark::State& state) {
    CellScene scene;
    if (!scene.platform) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    float t = 0;
    for (int i = 0; i < 5; ++i) scene.Frame(t += 1.0f / 60.0f);
    for (auto _ : state) scene.platform->Present();
}
BENCHMARK(BM_PresentOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DrawOnly(benchmark::State& state) {
    CellScene scene;
    if (!scene.platform) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    float t = 0;
    for (int i = 0; i < 5; ++i) scene.Frame(t += 1.0f / 60.0f);
    RenderSystem& render = RenderSystem::Of(scene.runtime);
    for (auto _ : state) {
        scene.Move(t += 1.0f / 60.0f);
        render.DrawNow();
    }
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}  // namespace
