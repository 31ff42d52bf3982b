// Frame work as a player meets it, headless: autoplayed cutting levels for several seeds, and each
// scene entry once the main menu's loading bar has run. Each benchmark reports p50, p99 and worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/FrameTimes.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/cutting/AutoplayBot.h"
#include "game/cutting/GameManager.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSeeds = 10;
constexpr int kMostLevelFrames = 6000;
constexpr float kMenuSeconds = 3.5f;   // the loading bar fills in 3 s
constexpr int kFramesPerEntry = 3;     // the load, the first Start calls and the first update
constexpr int kFramesAfterEntry = 60;  // the scene's first second

// A fresh game on the shipped content, as the lather program makes it.
struct Game {
    testkit::Harness h;
    bool ready = false;

    explicit Game(std::uint64_t seed) {
        lather::RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        lather::GameManager::sceneswitch = 0;
        lather::GameManager::KnifeSelection = 1;
        engine::Log::SetLevel(engine::LogLevel::Off);
        lather::InstallGame(h.runtime());
        engine::ContentLibrary& content = h.runtime().Service<engine::ContentLibrary>();
        content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
        ready = content.Install(h.runtime());
        engine::RenderSystem::Of(h.runtime());
        engine::Random::Seed(seed);
    }
    ~Game() {
        engine::Log::SetLevel(engine::LogLevel::Info);
        engine::SetCurrentStore(nullptr);
    }

    double TimedStep() {
        const auto start = Clock::now();
        h.Step();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    // Asks for `scene` and times the frames of its entry; the slowest of them.
    double Enter(const std::string& scene) {
        h.runtime().LoadScene(scene);
        double worst = 0;
        for (int i = 0; i < kFramesPerEntry; ++i) worst = std::max(worst, TimedStep());
        return worst;
    }
};

void Report(benchmark::State& state, const engine::FrameTimes& frames) {
    state.counters["frames"] = static_cast<double>(frames.count());
    state.counters["p50_ms"] = frames.Quantile(0.5);
    state.counters["p99_ms"] = frames.Quantile(0.99);
    state.counters["worst_ms"] = frames.Worst();
}

// One cutting level per seed, entered from the main menu; the frames of play only.
void BM_AutoplayedCuttingLevels(benchmark::State& state) {
    engine::FrameTimes all;
    std::vector<double> worstPerSeed;
    int unfinished = 0;
    for (auto _ : state) {
        for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
            Game game(seed);
            if (!game.ready) {
                state.SkipWithError("the content does not install");
                return;
            }
            game.h.runtime().LoadSceneNow("Startup");
            game.h.StepSeconds(kMenuSeconds);
            engine::GameObject* bot = game.h.runtime().CreateObject("AutoplayBot");
            game.h.runtime().DontDestroyOnLoad(bot);
            bot->AddComponent<lather::AutoplayBot>();
            game.Enter("SoapCutting");
            engine::FrameTimes level;
            for (int i = 0; i < kMostLevelFrames && !engine::Prefs().HasKey("thisSession"); ++i)
                level.Add(game.TimedStep());
            if (!engine::Prefs().HasKey("thisSession")) ++unfinished;
            worstPerSeed.push_back(level.Worst());
            const std::string name = "seed" + std::to_string(seed);
            state.counters[name + "_p99_ms"] = level.Quantile(0.99);
            state.counters[name + "_worst_ms"] = level.Worst();
            all.Append(level);
        }
    }
    Report(state, all);
    std::sort(worstPerSeed.begin(), worstPerSeed.end());
    state.counters["median_worst_ms"] = worstPerSeed[worstPerSeed.size() / 2];
    state.counters["unfinished"] = unfinished;
}
BENCHMARK(BM_AutoplayedCuttingLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start-up scene and the main menu, then every other scene of the build list in turn, twice:
// the first entry and a return. Counters: the entry frames after the menu, the start-up scene's load,
// its splash frames and the menu's entry, and the rest of each scene's first second.
void BM_SceneEntries(benchmark::State& state) {
    engine::FrameTimes afterMenu;
    engine::FrameTimes settling;
    double menuEntry = 0;
    for (auto _ : state) {
        Game game(1);
        if (!game.ready) {
            state.SkipWithError("the content does not install");
            return;
        }
        const std::vector<std::string> scenes = game.h.runtime().BuildList();
        const auto start = Clock::now();
        game.h.runtime().LoadSceneNow("Startup");
        const double startup = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The start-up scene moves on to the main menu by itself; then the menu's loading bar runs.
        double splash = 0;
        for (int i = 0; i < kMostLevelFrames && game.h.runtime().ActiveScene().name != "MainMenu"; ++i) {
            const double frame = game.TimedStep();
            if (game.h.runtime().ActiveScene().name == "MainMenu")
                menuEntry = frame;
            else
                splash = std::max(splash, frame);
        }
        for (int i = 0; i < kFramesPerEntry; ++i) menuEntry = std::max(menuEntry, game.TimedStep());
        state.counters["startup_ms"] = startup;
        state.counters["splash_worst_ms"] = splash;
        engine::FrameTimes loadingBar;
        for (int i = 0; i < static_cast<int>(kMenuSeconds / game.h.step()); ++i)
            loadingBar.Add(game.TimedStep());
        state.counters["loading_bar_worst_ms"] = loadingBar.Worst();
        state.counters["loading_bar_p50_ms"] = loadingBar.Quantile(0.5);
        for (int round = 0; round < 2; ++round) {
            for (const std::string& scene : scenes) {
                if (scene == "Startup" || scene == "MainMenu") continue;
                const double worst = game.Enter(scene);
                afterMenu.Add(worst);
                state.counters[(round == 0 ? "first_" : "again_") + scene + "_ms"] = worst;
                // What a scene starts in its first second (spawns, first cuts) is play, not the entry.
                for (int i = kFramesPerEntry; i < kFramesAfterEntry; ++i) settling.Add(game.TimedStep());
            }
        }
    }
    Report(state, afterMenu);
    state.counters["menu_entry_ms"] = menuEntry;
    state.counters["first_second_p99_ms"] = settling.Quantile(0.99);
    state.counters["first_second_worst_ms"] = settling.Worst();
}
BENCHMARK(BM_SceneEntries)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
