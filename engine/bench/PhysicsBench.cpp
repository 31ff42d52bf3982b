#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

GameObject* Cell(const Vector3& position, bool kinematic) {
    GameObject* o = CreateObject("Cell");
    o->transform().SetPosition(position);
    o->AddComponent<BoxCollider>()->size = Vector3(1);
    o->AddComponent<Rigidbody>()->isKinematic = kinematic;
    return o;
}

// A cut layer: 25 × 20 kinematic cells sharing faces.
void LayOutLayer(float y) {
    for (int z = 0; z < 20; ++z) {
        for (int x = 0; x < 25; ++x) Cell({float(x), y, float(z)}, true);
    }
}

// The knife's query each frame: its thin box, moved a little and turned, over a layer of 500 cells.
void BM_OverlapBoxAmong500KinematicBoxes(benchmark::State& state) {
    testkit::Harness h(0.02f);
    Physics::SetGravity({0, -40, 0});
    LayOutLayer(0);
    GameObject* knife = CreateObject("Knife");
    knife->AddComponent<BoxCollider>()->size = {0.05f, 1.0f, 6.0f};
    h.Step();
    std::vector<Collider*> hits;
    std::size_t found = 0;
    int frame = 0;
    for (auto _ : state) {
        const Vector3 at{2.0f + float(frame % 200) * 0.1f, 0.2f, 9.5f};
        knife->transform().SetPosition(at);
        found += Physics::OverlapBox(at, {0.025f, 0.5f, 3.0f}, EulerToQuaternion({0, 10, 0}), hits);
        ++frame;
    }
    benchmark::DoNotOptimize(found);
    state.counters["hits"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_OverlapBoxAmong500KinematicBoxes)->Unit(benchmark::kMicrosecond);

// One fixed step while 300 knocked cells fly up, fall back onto the 500 cells of the layer and
// pile up on each other: the busiest the cutting scene gets. Each run starts afresh (untimed) and
// times 50 steps, so the bodies never get the time to fall asleep.
void BM_StepWith300DynamicAnd500KinematicBoxes(benchmark::State& state) {
    constexpr int kSteps = 50;
    for (auto _ : state) {
        testkit::Harness h(0.02f);
        Physics::SetGravity({0, -40, 0});
        LayOutLayer(0);
        CreateObject("Catcher")->AddComponent<BoxCollider>()->size = {60, 1, 60};
        for (int i = 0; i < 300; ++i) {
            GameObject* o =
                Cell({float(i % 15) * 1.2f + 3, 1.5f + float(i / 150) * 1.2f, float(i / 15 % 10) * 1.2f + 4},
                     false);
            o->GetComponent<Rigidbody>()->velocity = {0, 10, 0};
        }
        h.Step();
        PhysicsWorld& world = PhysicsWorld::Get();
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < kSteps; ++s) world.OnFixedStep(0.02f);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);
    }
}
BENCHMARK(BM_StepWith300DynamicAnd500KinematicBoxes)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
