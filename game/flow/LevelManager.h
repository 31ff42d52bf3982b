#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// One level of the plan: its activity templates in play order.
struct Levels {
    std::vector<engine::Ref<engine::GameObject>> Activities;
};

// One day of the plan: its levels in play order.
struct Days {
    std::vector<Levels> Level;
};

// Runs the level plan: spawns the activity at the saved day and level, and the next one each time
// the scene says the current one has finished. When a level's activities are used up it saves the
// next level; when a day's levels are used up it plays the same day again from its first level
// until "titleday" reaches the number of days, and a random day after that.
class LevelManager : public engine::Component {
public:
    std::vector<Days> DAY;
    int CurrentActivityNum = 0;

    static inline engine::Ref<LevelManager> Instance;

    void Awake() override;
    void Start() override;

    void SpawnLevel();
    // Bound by the scene to the end of an activity (a control or an animation event).
    void CheckAndPlayNexrActivity();

    int currentDay() const { return CurrentDay; }
    int currentLevel() const { return CurrentLevel; }
    engine::GameObject* currentActivity() const { return currentactivity.Get(); }

    static void Describe(engine::TypeInfo<LevelManager>& type);

private:
    int DayCount() const { return static_cast<int>(DAY.size()); }
    // The levels of `day`, or null with an error when the plan has no such day.
    const Days* PlannedDay(int day) const;
    // The activities of the current level, or null with an error when there is no such level.
    const Levels* PlannedLevel() const;
    // Spawns activity CurrentActivityNum of the current level; an error when the plan lacks it.
    void SpawnCurrentActivity();

    int CurrentLevel = 0;
    int CurrentDay = 0;
    int TITILELEVEL = 0;
    engine::Ref<engine::GameObject> currentactivity;
};

}  // namespace lather
