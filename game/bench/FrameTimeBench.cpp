// Frame work as a player meets it, headless: autoplayed cutting levels for several seeds, and each
// scene entry once the main menu's loading bar has run (in a fresh process, as a player starts the
// game). Each benchmark reports p50, p99 and worst.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/FrameTimes.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/bench/ShippedGame.h"
#include "game/bot/AutoplayBot.h"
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

// A fresh game on the shipped content, with its entries timed.
struct Game : lather::bench::ShippedGame {
    explicit Game(std::uint64_t seed) : ShippedGame(seed) {}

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

constexpr const char* kChildOutput = "LATHER_SCENE_ENTRIES_OUT";

// Runs this program again with only BM_SceneEntries and reads the counters it writes.
bool MeasureInFreshProcess(std::map<std::string, double>& counters, std::string& error) {
    char file[] = "/tmp/lather-scene-entries-XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) {
        error = "cannot make a file for the child's figures";
        return false;
    }
    close(fd);
    std::string filter = "--benchmark_filter=^BM_SceneEntries/";
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<std::string> environment{std::string(kChildOutput) + "=" + file};
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        error = spawned != 0 ? std::string("cannot start a fresh process: ") + std::strerror(spawned)
                : WIFSIGNALED(status)
                    ? "the fresh process was killed by signal " + std::to_string(WTERMSIG(status))
                    : "the fresh process exited with " + std::to_string(WEXITSTATUS(status));
        std::remove(file);
        return false;
    }
    std::ifstream in(file);
    std::string name;
    double value = 0;
    while (in >> name >> value) counters[name] = value;
    std::remove(file);
    if (counters.empty()) error = "the fresh process gave no figures (does the content install?)";
    return !counters.empty();
}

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

using Counters = std::map<std::string, double>;

// The start-up scene and the main menu, then every other scene of the build list in turn, twice:
// the first entry and a return. Counters: the entry frames after the menu, the start-up scene's load,
// its splash frames and the menu's entry, and the rest of each scene's first second.
void MeasureSceneEntries(Counters& counters) {
    engine::FrameTimes afterMenu;
    engine::FrameTimes settling;
    double menuEntry = 0;
    Game game(1);
    if (!game.ready) return;
    {
        const std::vector<std::string> scenes = game.h.runtime().BuildList();
        const auto start = Clock::now();
        game.h.runtime().LoadSceneNow("Startup");
        const double startup = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The start-up scene moves on to the main menu by itself; then the menu's loading bar runs.
        engine::FrameTimes splash;
        for (int i = 0; i < kMostLevelFrames && game.h.runtime().ActiveScene().name != "MainMenu"; ++i) {
            const double frame = game.TimedStep();
            if (game.h.runtime().ActiveScene().name == "MainMenu")
                menuEntry = frame;
            else
                splash.Add(frame);
        }
        for (int i = 0; i < kFramesPerEntry; ++i) menuEntry = std::max(menuEntry, game.TimedStep());
        counters["startup_ms"] = startup;
        counters["splash_p99_ms"] = splash.Quantile(0.99);
        counters["splash_worst_ms"] = splash.Worst();
        engine::FrameTimes loadingBar;
        for (int i = 0; i < static_cast<int>(kMenuSeconds / game.h.step()); ++i)
            loadingBar.Add(game.TimedStep());
        counters["loading_bar_worst_ms"] = loadingBar.Worst();
        counters["loading_bar_p50_ms"] = loadingBar.Quantile(0.5);
        for (int round = 0; round < 2; ++round) {
            for (const std::string& scene : scenes) {
                if (scene == "Startup" || scene == "MainMenu") continue;
                const double worst = game.Enter(scene);
                afterMenu.Add(worst);
                counters[(round == 0 ? "first_" : "again_") + scene + "_ms"] = worst;
                // What a scene starts in its first second (spawns, first cuts) is play, not the entry.
                for (int i = kFramesPerEntry; i < kFramesAfterEntry; ++i) settling.Add(game.TimedStep());
            }
        }
    }
    counters["frames"] = static_cast<double>(afterMenu.count());
    counters["p50_ms"] = afterMenu.Quantile(0.5);
    counters["p99_ms"] = afterMenu.Quantile(0.99);
    counters["worst_ms"] = afterMenu.Worst();
    counters["menu_entry_ms"] = menuEntry;
    counters["first_second_p99_ms"] = settling.Quantile(0.99);
    counters["first_second_worst_ms"] = settling.Worst();
}
// A first entry costs what it costs only in a process that has not met the scenes yet: the measure
// runs in a fresh copy of this program (its figures come back through a file), whatever ran before.
void BM_SceneEntries(benchmark::State& state) {
    if (const char* out = std::getenv(kChildOutput)) {
        Counters counters;
        for (auto _ : state) MeasureSceneEntries(counters);
        std::ofstream file(out);
        for (const auto& [name, value] : counters) file << name << ' ' << value << '\n';
        return;
    }
    Counters counters;
    std::string error;
    for (auto _ : state) {
        if (!MeasureInFreshProcess(counters, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    for (const auto& [name, value] : counters) state.counters[name] = value;
}
BENCHMARK(BM_SceneEntries)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
