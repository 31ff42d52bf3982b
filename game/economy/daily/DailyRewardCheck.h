#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather::DailyRewardSystem {

// Asks the calendar whether a reward is due each time its object is shown (the main menu shows it
// when the loading bar is full). It lives in the menu's scene, so every visit to the menu checks,
// while the calendar itself is the one that survives scene loads.
class DailyRewardCheck : public engine::Component {
public:
    void OnEnable() override;

    static void Describe(engine::TypeInfo<DailyRewardCheck>& type);
};

}  // namespace lather::DailyRewardSystem
