#pragma once

#include <cstdint>

namespace engine {

// The clock of the running engine; scaled values follow Time::timeScale.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
// Scaled seconds since the engine started.
float time();
float unscaledTime();
double timeAsDouble();
double unscaledTimeAsDouble();
float fixedDeltaTime();
std::int64_t frameCount();
float timeScale();
void SetTimeScale(float scale);
}  // namespace Time

struct Clock {
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    double fixedAccumulator = 0;
    static constexpr float kFixedStep = 0.02f;
};

}  // namespace engine
