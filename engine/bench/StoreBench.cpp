// Store costs: a write is one committed SQLite upsert, a read is a lookup in memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace {

// Gives one benchmark run a temporary directory, deleted with everything inside when the object
// goes out of scope.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lather-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so once it succeeds the pattern holds
        // the real directory name; if it fails, path_ stays empty.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        // The error_code overload reports a failed deletion through its argument instead of
        // throwing, which would end the program from a destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// About as many keys as a played-through game holds.
std::vector<std::string> GameLikeKeys() {
    std::vector<std::string> keys = {"coins",
                                     "Gems",
                                     "level",
                                     "titleday",
                                     "allScenes",
                                     "Knife",
                                     "thisSession",
                                     "MakingSoap",
                                     "FillingItem",
                                     "Day",
                                     "Level",
                                     "UnlockDay",
                                     "ItemUnlockCount",
                                     "Next_Reward_Index",
                                     "Sound",
                                     "Music",
                                     "vibration",
                                     "SOUNDS",
                                     "GDPR"};
    // Forty long keys join the 19 short ones above, 59 in all, and differ from each other only in
    // the number near the front.
    for (int i = 0; i < 40; ++i)
        keys.push_back("Knife" + std::to_string(i) + "Content (Transform)Knives (Transform)Bought");
    return keys;
}

void BM_StoreWriteInt(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it and the directory outlives the store.
    BenchDir dir;
    auto store = engine::Store::Open(dir.path()).store;
    const auto keys = GameLikeKeys();
    // Writing each key once beforehand makes the timed writes updates of existing keys.
    for (const auto& key : keys) store->SetInt(key, 0);
    size_t i = 0;
    for (auto _ : state) {
        // Using the counter as the value makes each write after the first differ from what its key
        // holds: key 0 gets 0, then 59, then 118.
        store->SetInt(keys[i % keys.size()], static_cast<int>(i));
        ++i;
    }
    // Timings of failed writes would mean nothing, so the run is reported as an error.
    if (store->HasUnsavedChanges()) state.SkipWithError("writes failed");
}
BENCHMARK(BM_StoreWriteInt)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_StoreWriteText(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::Store::Open(dir.path()).store;
    const std::string date = "12/23/26, 10:42:08\u202FAM";
    const auto keys = GameLikeKeys();
    size_t i = 0;
    // With argument 0 one key is rewritten throughout; with 1 the writes cycle through all the
    // keys. The date stays the same either way.
    for (auto _ : state)
        store->SetString(state.range(0) ? keys[i++ % keys.size()] : std::string("Reward_Claim_Datetime"),
                         date);
}
BENCHMARK(BM_StoreWriteText)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_StoreReadInt(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::Store::Open(dir.path()).store;
    const auto keys = GameLikeKeys();
    for (const auto& key : keys) store->SetInt(key, 1);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(keys[i++ % keys.size()]));
}
BENCHMARK(BM_StoreReadInt)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);

void BM_StoreReadText(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::Store::Open(dir.path()).store;
    for (const auto& key : GameLikeKeys()) store->SetInt(key, 1);
    store->SetString("Reward_Claim_Datetime", "12/23/26, 10:42:08\u202FAM");
    for (auto _ : state) benchmark::DoNotOptimize(store->GetString("Reward_Claim_Datetime"));
}
BENCHMARK(BM_StoreReadText)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);

void BM_StoreOpen(benchmark::State& state) {
    BenchDir dir;
    {
        // The inner scope destroys this store before the timed loop opens the same directory.
        auto store = engine::Store::Open(dir.path()).store;
        for (const auto& key : GameLikeKeys()) store->SetInt(key, 1);
    }
    // Each result is a temporary, so its destruction is timed along with the opening.
    for (auto _ : state) benchmark::DoNotOptimize(engine::Store::Open(dir.path()));
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
