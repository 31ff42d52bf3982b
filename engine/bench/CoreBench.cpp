/*
 * Measures what one engine frame costs under four loads: many components with an Update, running
 * tweens, routines waiting on a timer and routines resumed each frame. Every benchmark fills a
 * fresh harness and takes two untimed steps, which keeps first-frame work out of the result, then
 * times one Step per iteration.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

class Trivial : public Component {
public:
    // Does next to nothing, so the time measured is mostly the engine's walk over the objects.
    void Update() override { ++counter; }
    int counter = 0;
};

// One frame of a scene of 10,000 objects, each with one trivial component.
void BM_FrameWith10kObjects(benchmark::State& state) {
    testkit::Harness h;
    for (int i = 0; i < 10000; ++i) CreateObject("Cell")->AddComponent<Trivial>();
    h.Step(2);
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_FrameWith10kObjects)->Unit(benchmark::kMillisecond);

// A frame with 1,000 running tweens (and little else).
void BM_FrameWith1000Tweens(benchmark::State& state) {
    testkit::Harness h;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = CreateObject("T");
        // The huge duration keeps the tweens from finishing while frames are being timed; finished
        // ones would leave the frames emptier.
        DOLocalMove(o->transform(), {1, 2, 3}, 1e6f);
        objects.push_back(o);
    }
    h.Step(2);
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_FrameWith1000Tweens)->Unit(benchmark::kMillisecond);

class Sleeper : public Component {
public:
    // A million seconds is over 11 days, so the timed frames only check the timer and never resume
    // the routine.
    Routine Wait() {
        while (true) co_await WaitSeconds{1e6f};
    }
};

// A frame with 1,000 routines waiting on a timer.
void BM_FrameWith1000WaitingRoutines(benchmark::State& state) {
    testkit::Harness h;
    for (int i = 0; i < 1000; ++i) {
        auto* s = CreateObject("R")->AddComponent<Sleeper>();
        s->StartCoroutine(s->Wait());
    }
    h.Step(2);
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_FrameWith1000WaitingRoutines)->Unit(benchmark::kMillisecond);

class Ticker : public Component {
public:
    // The opposite case to Sleeper: each frame pays for a resume and a new wait.
    Routine Tick() {
        while (true) co_await NextFrame{};
    }
};

// A frame with 1,000 routines that resume every frame.
void BM_FrameWith1000ResumingRoutines(benchmark::State& state) {
    testkit::Harness h;
    for (int i = 0; i < 1000; ++i) {
        auto* s = CreateObject("R")->AddComponent<Ticker>();
        s->StartCoroutine(s->Tick());
    }
    h.Step(2);
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_FrameWith1000ResumingRoutines)->Unit(benchmark::kMillisecond);

}  // namespace
