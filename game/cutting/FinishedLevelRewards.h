#pragma once

namespace lather {

// Hands the reward panel, which sits below the scenes, what its doubled coins do in the cutting scenes:
// twice the level's pay on the finish text, then on from the finished level.
void InstallFinishedLevelRewards();

}  // namespace lather
