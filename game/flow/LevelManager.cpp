/*
 * Walks a nested plan of days, levels and activities and keeps a reference to the spawned activity
 * so that it can be removed when the next is due. SpawnLevel reads the saved day and level and
 * spawns from there; CheckAndPlayNexrActivity then steps through the activities and saves the
 * position when a level ends. CurrentActivityNum is not saved, so a new manager begins at the
 * number its field holds. The Planned lookups guard each step, so a gap in the plan is logged and
 * nothing is spawned.
 */
#include "game/flow/LevelManager.h"

#include "engine/content/ValueReaders.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/state/SaturatingAdd.h"
#include "game/state/StoreKeys.h"

namespace lather {

// The return keeps a second manager from taking over Instance while it is being destroyed.
void LevelManager::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void LevelManager::Start() {
    // A second manager removed itself in Awake and must not spawn or write anything.
    if (isDestroyed()) return;
    SpawnLevel();
}

void LevelManager::SpawnLevel() {
    CurrentDay = Read(keys::kDay);
    CurrentLevel = Read(keys::kLevelOfDay);
    TITILELEVEL = Read(keys::kTitleDay);
    if (TITILELEVEL < DayCount()) {
        const Days* day = PlannedDay(CurrentDay);
        // PlannedDay has already logged the missing day; leaving here keeps the saved position
        // unchanged.
        if (!day) return;
        if (CurrentLevel >= static_cast<int>(day->Level.size())) {
            // The day was finished last time: it is played again from its first level.
            Write(keys::kDay, CurrentDay);
            CurrentLevel = 0;
            Write(keys::kLevelOfDay, 0);
            TITILELEVEL = AddTo(keys::kTitleDay, 1);
        }
    }
    if (TITILELEVEL >= DayCount()) {
        Write(keys::kDay, 0);
        CurrentDay = 0;
    }
    SpawnCurrentActivity();
}

void LevelManager::CheckAndPlayNexrActivity() {
    if (engine::GameObject* activity = currentactivity.Get()) engine::Destroy(activity);
    // Cleared even when no activity follows, so currentActivity() gives null once a level has
    // ended.
    currentactivity = nullptr;
    CurrentActivityNum = SaturatingAdd(CurrentActivityNum, 1);

    const Levels* level = PlannedLevel();
    if (!level) return;
    // With three activities, going from 1 to 2 spawns the last one, while going from 2 to 3 falls
    // through to the end of the level.
    if (CurrentActivityNum < static_cast<int>(level->Activities.size())) {
        SpawnCurrentActivity();
        return;
    }

    // The end of a level saves the new position but spawns nothing; the next SpawnLevel picks it
    // up. In a day of four levels, 2 becomes 3 and the method returns below, while 3 becomes 4 and
    // goes on to store level 0.
    CurrentLevel = SaturatingAdd(CurrentLevel, 1);
    Write(keys::kLevelOfDay, CurrentLevel);
    const Days* day = PlannedDay(CurrentDay);
    if (!day || CurrentLevel < static_cast<int>(day->Level.size())) return;

    if (TITILELEVEL >= DayCount()) CurrentDay = engine::Random::Range(0, DayCount());
    Write(keys::kDay, CurrentDay);
    CurrentLevel = 0;
    Write(keys::kLevelOfDay, 0);
}

// The result points into DAY, so it holds only as long as the plan is not changed.
const Days* LevelManager::PlannedDay(int day) const {
    if (day >= 0 && day < DayCount()) return &DAY[static_cast<std::size_t>(day)];
    engine::Log::Error("LevelManager on '{}': DAY has no day {} (it holds {})", name(), day, DayCount());
    return nullptr;
}

const Levels* LevelManager::PlannedLevel() const {
    // Looks the day up first, so a missing day gives one error about the day and none about its
    // level.
    const Days* day = PlannedDay(CurrentDay);
    if (!day) return nullptr;
    if (CurrentLevel >= 0 && CurrentLevel < static_cast<int>(day->Level.size())) {
        return &day->Level[static_cast<std::size_t>(CurrentLevel)];
    }
    engine::Log::Error("LevelManager on '{}': day {} has no level {} (it holds {})", name(), CurrentDay,
                       CurrentLevel, day->Level.size());
    return nullptr;
}

void LevelManager::SpawnCurrentActivity() {
    const Levels* level = PlannedLevel();
    if (!level) return;
    // CurrentActivityNum is a registered field and may start at any number, so even the first
    // spawn has to check it.
    if (CurrentActivityNum < 0 || CurrentActivityNum >= static_cast<int>(level->Activities.size())) {
        engine::Log::Error("LevelManager on '{}': level {} of day {} has no activity {} (it holds {})",
                           name(), CurrentLevel, CurrentDay, CurrentActivityNum, level->Activities.size());
        return;
    }
    const engine::GameObject* activity =
        level->Activities[static_cast<std::size_t>(CurrentActivityNum)].Get();
    if (!activity) {
        engine::Log::Error("LevelManager on '{}': activity {} of level {} of day {} is not set", name(),
                           CurrentActivityNum, CurrentLevel, CurrentDay);
        return;
    }
    // Kept so that CheckAndPlayNexrActivity can destroy this instance before it spawns the next
    // one.
    currentactivity = engine::Instantiate(*activity);
}

void LevelManager::Describe(engine::TypeInfo<LevelManager>& type) {
    engine::ValueReaders& readers = engine::ValueReaders::Get();
    // Levels is described before Days, which contains a list of them.
    readers.RegisterStruct<Levels>("level of the plan").field("Activities", &Levels::Activities);
    readers.RegisterStruct<Days>("day of the plan").field("Level", &Days::Level);
    type.field("DAY", &LevelManager::DAY)
        .field("CurrentActivityNum", &LevelManager::CurrentActivityNum)
        .method("SpawnLevel", &LevelManager::SpawnLevel)
        .method("CheckAndPlayNexrActivity", &LevelManager::CheckAndPlayNexrActivity);
}

}  // namespace lather
