// A whole autoplayed bonus level on the largest grid (5 x 6 x 5), headless: the work of every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/BonusLevelController.h"
#include "game/cutting/GameManager.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// Plays one level; returns each frame's work in milliseconds, empty when the level did not end.
std::vector<double> PlayLargestBonusLevel(std::uint64_t seed) {
    lather::RegisterGameTypes();
    // The play loop ends once the store holds "thisSession", so each run gets an in-memory store
    // of its own.
    engine::SetCurrentStore(engine::Store::InMemory());
    lather::GameManager::sceneswitch = 0;
    lather::GameManager::KnifeSelection = 1;
    testkit::Harness h;
    engine::Log::SetLevel(engine::LogLevel::Off);
    engine::ContentLibrary& content = h.runtime().Service<engine::ContentLibrary>();
    content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
    if (!content.Install(h.runtime())) return {};
    engine::RenderSystem::Of(h.runtime());
    engine::GameObject* bot = h.runtime().CreateObject("AutoplayBot");
    // The bot is created before the level loads, so it has to outlive the scene change to be there
    // to play it.
    h.runtime().DontDestroyOnLoad(bot);
    bot->AddComponent<lather::AutoplayBot>();
    // Seeded just before the load, so setup work draws nothing from the sequence that the level
    // and the bot then use.
    engine::Random::Seed(seed);
    if (!h.runtime().LoadSceneNow("Bonuslevel")) return {};
    auto* controller = engine::FindObjectOfType<lather::BonusLevelController>();
    if (!controller) return {};
    // Only the largest block.
    std::vector<engine::Ref<engine::GameObject>> largest;
    // The narrowing happens before the first step, so the frames played see only this list; null
    // entries are dropped, and every entry with the matching name is kept.
    for (const auto& soap : controller->BonusLevelSoaps) {
        if (soap && soap->name() == "BonusSoapBlock") largest.push_back(soap);
    }
    controller->BonusLevelSoaps = largest;

    std::vector<double> frames;
    // The appearance of the key marks the end of the level; 12000 steps is the limit for a bot
    // that gets stuck.
    for (int i = 0; i < 12000 && !engine::Prefs().HasKey("thisSession"); ++i) {
        const auto start = Clock::now();
        h.Step();
        // The second clock reading is taken before the push, so growth of the vector is not
        // counted in the frame.
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    engine::Log::SetLevel(engine::LogLevel::Info);
    // Reaching the limit discards the partial timings, and the caller counts an empty result as
    // unfinished.
    if (!engine::Prefs().HasKey("thisSession")) frames.clear();
    engine::SetCurrentStore(nullptr);
    return frames;
}

void BM_AutoplayedLargestLevel(benchmark::State& state) {
    std::vector<double> all;
    std::uint64_t seed = 1;
    int levels = 0, unfinished = 0;
    for (auto _ : state) {
        std::vector<double> frames = PlayLargestBonusLevel(seed++);
        if (frames.empty()) {
            ++unfinished;
            continue;
        }
        ++levels;
        all.insert(all.end(), frames.begin(), frames.end());
    }
    // Must come before the figures below: an empty vector has no last element, and its size minus
    // one would wrap around.
    if (all.empty()) {
        state.SkipWithError("no level was finished");
        return;
    }
    std::sort(all.begin(), all.end());
    // Picks by rank from the sorted times, without interpolation: with 250 frames, 0.5 gives index
    // 125 and 0.99 gives 247 (247.5 cut down). The min keeps a q of 1 on the last element.
    const auto at = [&](double q) {
        return all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))];
    };
    state.counters["frames"] = static_cast<double>(all.size());
    state.counters["levels"] = levels;
    state.counters["unfinished"] = unfinished;
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = all.back();
}
// Four iterations play seeds 1 to 4. The benchmark's own time includes setup and content install;
// the counters cover the steps alone.
BENCHMARK(BM_AutoplayedLargestLevel)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
