#pragma once

#include <string>

namespace lather {

// What the finish panel's doubled coins do in the cutting scenes. `panel` names the reward panel that
// asks, for the errors.
// Twice the pay on the bonus level's finish text, or on the level counter's everywhere else.
void ShowDoubledLevelPay(const std::string& panel, int doubledPay);
// From the hub on to its next scene; from any other scene back to the hub.
void LeaveFinishedLevel(const std::string& panel);
// Hands both to the reward panel, which sits below the scenes.
void InstallFinishedLevelRewards();

}  // namespace lather
