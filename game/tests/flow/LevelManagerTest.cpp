/*
 * Checks how a LevelManager walks through a plan of days, levels and activities, and what it saves
 * under the keys Day, Level and titleday. A typical test saves progress, lets Start build the plan
 * and the manager, calls CheckAndPlayNexrActivity for each finished activity, then compares the
 * live activity's name and the stored numbers. Progress has to be saved before Start, because the
 * manager has already acted on it when Start returns. The store and LevelManager::Instance are
 * global, so the fixture sets them up and clears them around each test. The last test reads its
 * plan from files instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "game/GameSetup.h"
#include "game/flow/LevelManager.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// Plans built from activity templates named "D<day>L<level>A<activity>", so that the spawned copy
// says where in the plan it came from.
class LevelManagerTest : public ::testing::Test {
protected:
    // The harness h is a member, so it already exists when this body runs. Instance is static: a
    // live manager still held there would make the next one remove itself as a duplicate.
    LevelManagerTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        LevelManager::Instance = nullptr;
    }
    // This body runs before h is destroyed, so the in-memory store is no longer the current one
    // while the harness is taken down.
    ~LevelManagerTest() override {
        LevelManager::Instance = nullptr;
        engine::SetCurrentStore(nullptr);
    }

    // shape[d][l] = number of activities of level l of day d.
    std::vector<Days> Plan(const std::vector<std::vector<int>>& shape) {
        std::vector<Days> plan;
        for (std::size_t d = 0; d < shape.size(); ++d) {
            Days day;
            for (std::size_t l = 0; l < shape[d].size(); ++l) {
                Levels level;
                // A count of 0 leaves the level without activities, and an empty inner list leaves
                // the day without levels; the past-the-end cases rely on both.
                for (int a = 0; a < shape[d][l]; ++a) {
                    const std::string name =
                        "D" + std::to_string(d) + "L" + std::to_string(l) + "A" + std::to_string(a);
                    engine::GameObject* activity = h.runtime().CreateTemplate(name);
                    // x carries the activity's index, so a test can see that a copy took its own
                    // template's place: activity 1 stands at (1, 1, 0).
                    activity->transform().SetPosition({static_cast<float>(a), 1, 0});
                    level.Activities.emplace_back(activity);
                }
                day.Level.push_back(level);
            }
            plan.push_back(day);
        }
        return plan;
    }

    // Builds the plan, starts a manager on it and runs one frame, so the first activity is live,
    // or the error logged, on return. firstActivity is the index within the level to begin at.
    LevelManager* Start(const std::vector<std::vector<int>>& shape, int firstActivity = 0) {
        engine::GameObject* holder = engine::CreateObject("LevelManager");
        // A component on an active object wakes as soon as it is added. Keeping the holder
        // inactive until DAY and CurrentActivityNum are set stops the manager from waking with an
        // empty plan.
        holder->SetActive(false);
        LevelManager* manager = holder->AddComponent<LevelManager>();
        manager->DAY = Plan(shape);
        manager->CurrentActivityNum = firstActivity;
        holder->SetActive(true);
        h.Step();
        return manager;
    }

    // The name of the live activity (its template's), or "" when there is none.
    static std::string Playing(const LevelManager& manager) {
        const engine::GameObject* activity = manager.currentActivity();
        return activity ? activity->name() : "";
    }
    static bool Has(const char* key) { return engine::Prefs().HasKey(key); }
    // A missing key reads as -1, which looks the same as a saved -1; use Has where the difference
    // matters.
    static int Stored(const char* key) { return engine::Prefs().GetInt(key, -1); }
    static void Save(int day, int level, int titleday) {
        engine::Prefs().SetInt("Day", day);
        engine::Prefs().SetInt("Level", level);
        engine::Prefs().SetInt("titleday", titleday);
    }
    // Counts spawned copies by their plan names. Searching backwards from position 0 makes the
    // first test a "starts with D" check, which leaves out the holder, "LevelManager". Objects
    // already marked destroyed are skipped even if the frame has not removed them yet.
    int LiveActivities() {
        int count = 0;
        for (const auto& object : h.runtime().Objects()) {
            if (!object->isDestroyed() && object->name().rfind('D', 0) == 0 &&
                object->name().find('A') != std::string::npos)
                ++count;
        }
        return count;
    }

    testkit::Harness h;
};

TEST_F(LevelManagerTest, FirstRunPlaysDayZeroLevelZeroAndWritesNothing) {
    // Starting at index 1 shows that the configured number is used: index 0 would give D0L0A0 at x
    // = 0.
    LevelManager* manager = Start({{2, 1}, {1}, {3}}, 1);
    EXPECT_EQ(Playing(*manager), "D0L0A1");
    EXPECT_FALSE(Has("Day"));
    EXPECT_FALSE(Has("Level"));
    EXPECT_FALSE(Has("titleday"));
    // At the template's own placement and with no parent.
    EXPECT_EQ(manager->currentActivity()->transform().position(), engine::Vector3(1, 1, 0));
    EXPECT_EQ(manager->currentActivity()->transform().parent(), nullptr);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(LevelManagerTest, ActivitiesFollowInOrderAndTheFinishedOneGoes) {
    LevelManager* manager = Start({{3, 1}, {1}});
    manager->CheckAndPlayNexrActivity();
    h.Step();
    EXPECT_EQ(Playing(*manager), "D0L0A1");
    // A count of 1 shows that the finished activity went when its successor came; Playing alone
    // would not notice a leftover.
    EXPECT_EQ(LiveActivities(), 1);
    manager->CheckAndPlayNexrActivity();
    h.Step();
    EXPECT_EQ(Playing(*manager), "D0L0A2");
    EXPECT_EQ(LiveActivities(), 1);
    EXPECT_FALSE(Has("Level"));
}

// Day 0 has three levels and its first holds one activity, so a single call ends the level. Level
// moves from 0 to 1, while Day stays unwritten because the day goes on.
TEST_F(LevelManagerTest, TheEndOfALevelBeforeTheDaysLastSavesTheNextLevelAndSpawnsNothing) {
    LevelManager* manager = Start({{1, 2, 1}, {1}});
    manager->CheckAndPlayNexrActivity();
    h.Step();
    EXPECT_EQ(Playing(*manager), "");
    EXPECT_EQ(LiveActivities(), 0);
    EXPECT_EQ(Stored("Level"), 1);
    EXPECT_FALSE(Has("Day"));
    EXPECT_EQ(manager->CurrentActivityNum, 1) << "the activity number is not reset";
}

TEST_F(LevelManagerTest, TheNextStartPlaysTheSavedLevel) {
    // Day 1 has levels 0 and 1, so the saved Level 1 is still inside the day and nothing is
    // rewound.
    Save(1, 1, 0);
    LevelManager* manager = Start({{1}, {1, 2}, {1}});
    EXPECT_EQ(Playing(*manager), "D1L1A0");
    EXPECT_EQ(Stored("Day"), 1);
    EXPECT_EQ(Stored("titleday"), 0);
}

// Level 1 is the last of day 1, so the call wraps Level to 0. titleday 2 is below the plan's 3
// days, so the plan is not used up and Day stays 1 instead of being drawn.
TEST_F(LevelManagerTest, TheEndOfADayWhileThePlanLastsReplaysTheSameDayFromItsFirstLevel) {
    Save(1, 1, 2);  // two of three days' worth of cutting levels done
    LevelManager* manager = Start({{1}, {1, 1}, {1}});
    ASSERT_EQ(Playing(*manager), "D1L1A0");
    manager->CheckAndPlayNexrActivity();
    EXPECT_EQ(Stored("Level"), 0);
    EXPECT_EQ(Stored("Day"), 1);
    EXPECT_EQ(manager->currentLevel(), 0);
    // The finished activity is no longer reported straight after the call, without another frame.
    EXPECT_EQ(Playing(*manager), "");
}

// titleday 3 equals the plan's 3 days, so the plan is used up. The start then overrides the saved
// Day 2 with 0, and the end of the day stores a randomly drawn day from 0 to 2. Fixed seeds make
// the set of drawn days repeatable.
TEST_F(LevelManagerTest, TheEndOfADayOnceThePlanIsUsedUpDrawsADayAndTheNextStartPlaysDayZero) {
    std::set<int> drawn;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        LevelManager::Instance = nullptr;
        // Written anew in each round, because the previous round left its drawn day in the same
        // store.
        Save(2, 0, 3);
        LevelManager* manager = Start({{1}, {1}, {1}});
        ASSERT_EQ(Playing(*manager), "D0L0A0") << "an exhausted plan starts at day 0";
        ASSERT_EQ(Stored("Day"), 0);
        manager->CheckAndPlayNexrActivity();
        const int day = Stored("Day");
        ASSERT_GE(day, 0);
        ASSERT_LT(day, 3);
        EXPECT_EQ(manager->currentDay(), day);
        EXPECT_EQ(Stored("Level"), 0);
        drawn.insert(day);
        // The old manager has to be gone before the next round, and the step completes its
        // removal. Otherwise two managers would share the runtime.
        engine::Destroy(&manager->gameObject());
        h.Step();
    }
    EXPECT_EQ(drawn.size(), 3u) << "every day of the plan can be drawn, and only those";

    // The next start resets the drawn day: the plan is still used up.
    LevelManager::Instance = nullptr;
    // A nonzero day is put in place so that the 0 expected below must come from the start and
    // cannot be a drawn 0 left by the loop.
    engine::Prefs().SetInt("Day", 2);
    LevelManager* next = Start({{1}, {1}, {1}});
    EXPECT_EQ(Playing(*next), "D0L0A0");
    EXPECT_EQ(Stored("Day"), 0);
}

// Day 1 has two levels, so a saved Level 2 means that the day is finished. The start sets Level
// back to 0 and raises titleday from 0 to 1; as 1 is below the plan's 3 days, day 1 is played
// again.
TEST_F(LevelManagerTest, AStartAfterAFinishedDayRewindsKeepsTheDayAndCountsOneMoreDay) {
    Save(1, 2, 0);
    LevelManager* manager = Start({{1}, {1, 1}, {1}});
    EXPECT_EQ(Playing(*manager), "D1L0A0");
    EXPECT_EQ(Stored("Level"), 0);
    EXPECT_EQ(Stored("Day"), 1);
    EXPECT_EQ(Stored("titleday"), 1);
}

// Level 1 is past day 1's single level, so the start rewinds and raises titleday from 1 to 2. That
// reaches the plan's 2 days, so the same start also moves Day to 0. The used-up check therefore
// has to see the raised count.
TEST_F(LevelManagerTest, ARewindThatUsesUpThePlanStartsAtDayZero) {
    Save(1, 1, 1);
    LevelManager* manager = Start({{2}, {1}});
    EXPECT_EQ(Stored("titleday"), 2);
    EXPECT_EQ(Stored("Day"), 0);
    EXPECT_EQ(Playing(*manager), "D0L0A0");
}

TEST_F(LevelManagerTest, ASecondManagerRemovesItselfAndTheFirstKeepsItsActivity) {
    LevelManager* first = Start({{2}});
    first->CheckAndPlayNexrActivity();
    h.Step();
    // A marker no level of these plans could produce: if the second manager saved anything under
    // Level, the 7 would be gone.
    engine::Prefs().SetInt("Level", 7);
    // The step inside Start lets the duplicate go, so the returned pointer must not be used.
    LevelManager* second = Start({{1}});
    (void)second;
    EXPECT_EQ(LevelManager::Instance.Get(), first);
    // Both holders have the same name, so the lookup also shows that the whole second object went,
    // not just its component.
    EXPECT_EQ(h.runtime().Find("LevelManager"), &first->gameObject());
    EXPECT_EQ(Playing(*first), "D0L0A1");
    EXPECT_EQ(LiveActivities(), 1);
    EXPECT_EQ(Stored("Level"), 7) << "the removed one wrote nothing";
}

struct PastTheEnd {
    const char* name;
    std::vector<std::vector<int>> plan;
    // A negative day means that nothing is saved before the start; level and titleday are then
    // ignored.
    int day, level, titleday, firstActivity;
    const char* error;
    // What the start wrote before it stopped (-1: not written).
    int storedDay, storedLevel;
};

// Test names show the case, not its bytes.
void PrintTo(const PastTheEnd& c, std::ostream* os) {
    *os << c.name;
}

class LevelManagerPastTheEnd : public LevelManagerTest, public ::testing::WithParamInterface<PastTheEnd> {};

TEST_P(LevelManagerPastTheEnd, StopsWithAnErrorAndSpawnsNothing) {
    const PastTheEnd& c = GetParam();
    // With no save the keys stay absent, so a stored value seen later was written by the start
    // itself.
    if (c.day >= 0) Save(c.day, c.level, c.titleday);
    LevelManager* manager = Start(c.plan, c.firstActivity);
    EXPECT_EQ(Playing(*manager), "");
    EXPECT_EQ(LiveActivities(), 0);
    // Counted before the extra call below, so exactly one error has to come from the start alone.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, c.error), 1) << c.error;
    EXPECT_EQ(Stored("Day"), c.storedDay);
    EXPECT_EQ(Stored("Level"), c.storedLevel);
    // Told to move on all the same, it still spawns nothing.
    manager->CheckAndPlayNexrActivity();
    h.Step();
    EXPECT_EQ(LiveActivities(), 0);
}

// SavedLevelBeyondDayZeroOnceUsedUp: titleday 2 already equals the plan's 2 days, so Day goes from
// 1 to 0, but Level stays 3 and day 0 has just one level. ConfiguredActivityBeyondTheLevel: index
// 2 in a level of 2 is one past the end. In NegativeSavedLevel the expected -1 is the saved value
// itself; in the other cases it means that Level was not written.
INSTANTIATE_TEST_SUITE_P(
    Plans, LevelManagerPastTheEnd,
    ::testing::Values(
        PastTheEnd{"EmptyPlan", {}, -1, 0, 0, 0, "DAY has no day 0 (it holds 0)", 0, -1},
        // A day without levels counts as finished at once: the start rewinds it first.
        PastTheEnd{"EmptyDay", {{}}, -1, 0, 0, 0, "day 0 has no level 0 (it holds 0)", 0, 0},
        PastTheEnd{
            "EmptyLevel", {{0}}, -1, 0, 0, 0, "level 0 of day 0 has no activity 0 (it holds 0)", -1, -1},
        PastTheEnd{"SavedDayBeyondThePlan", {{1}, {1}}, 5, 0, 0, 0, "DAY has no day 5 (it holds 2)", 5, 0},
        PastTheEnd{"SavedLevelBeyondDayZeroOnceUsedUp",
                   {{1}, {1}},
                   1,
                   3,
                   2,
                   0,
                   "day 0 has no level 3 (it holds 1)",
                   0,
                   3},
        PastTheEnd{"ConfiguredActivityBeyondTheLevel",
                   {{2}},
                   -1,
                   0,
                   0,
                   2,
                   "level 0 of day 0 has no activity 2 (it holds 2)",
                   -1,
                   -1},
        PastTheEnd{"NegativeSavedLevel", {{1}}, 0, -1, 0, 0, "day 0 has no level -1", 0, -1}),
    [](const ::testing::TestParamInfo<PastTheEnd>& info) { return std::string(info.param.name); });

// The plan as a scene file gives it: days, levels and activity templates by reference, and the
// next activity from a binding, as an activity's button or animation event would call it.
TEST_F(LevelManagerTest, APlanReadFromContentPlaysThroughABinding) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "lather_level_plan";
    // A run that stopped at a failed ASSERT skips the cleanup at the end, so leftovers are cleared
    // first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // content is loaded. The same holds for the scene file below.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Plan"]})";
    for (const char* name : {"Pour", "Cut", "Peel"}) {
        std::ofstream(dir / "templates" / (std::string(name) + ".json"))
            << R"({"name": ")" << name << R"(", "transform": {"position": [0, 2, 0]}})";
    }
    std::ofstream(dir / "scenes" / "Plan.json") << R"({"objects": [
        {"name": "Plan", "components": [{"type": "LevelManager", "DAY": [
            {"Level": [{"Activities": [{"template": "templates/Pour.json"}, {"template": "templates/Cut.json"}]}]},
            {"Level": [{"Activities": [{"template": "templates/Peel.json"}]}]}]}]},
        {"name": "Done", "components": [{"type": "Button", "onClick": [
            {"target": "Plan", "component": "LevelManager", "method": "CheckAndPlayNexrActivity"}]}]}]})";
    ASSERT_TRUE(testkit::UseContent(h, dir));
    ASSERT_TRUE(h.runtime().LoadSceneNow("Plan"));
    h.Step();
    ASSERT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    LevelManager* manager = LevelManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Playing(*manager), "Pour");
    EXPECT_EQ(manager->currentActivity()->transform().position(), engine::Vector3(0, 2, 0));
    engine::Button* done = h.runtime().Find("Done")->GetComponent<engine::Button>();
    // Click reaches the manager through the onClick entry, which finds it by object, component and
    // method name; renaming any of these breaks the binding.
    ASSERT_TRUE(done->Click());
    h.Step();
    EXPECT_EQ(Playing(*manager), "Cut");
    // Cut was the last activity of day 0's only level, so Level wraps to 0. No day has been
    // counted against the plan's 2, so Day stays 0 and Peel is not reached.
    ASSERT_TRUE(done->Click());
    EXPECT_EQ(Playing(*manager), "");
    EXPECT_EQ(Stored("Level"), 0);
    EXPECT_EQ(Stored("Day"), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lather
