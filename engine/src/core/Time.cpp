/*
 * Forwards time queries to the clock of the current Runtime; the fixed step is a constant and
 * needs no runtime.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {
const Clock& C() {
    return Runtime::Current().clock();
}
}  // namespace

float Time::deltaTime() {
    return C().deltaTime;
}
float Time::unscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float Time::time() {
    // A float holds about seven digits, so steps get coarser as the run grows; timeAsDouble keeps
    // the precision.
    return static_cast<float>(C().time);
}
float Time::unscaledTime() {
    return static_cast<float>(C().unscaledTime);
}
double Time::timeAsDouble() {
    return C().time;
}
double Time::unscaledTimeAsDouble() {
    return C().unscaledTime;
}
float Time::fixedDeltaTime() {
    return Clock::kFixedStep;
}
std::int64_t Time::frameCount() {
    return C().frameCount;
}
float Time::timeScale() {
    return C().timeScale;
}
void Time::SetTimeScale(float scale) {
    Runtime::Current().clock().timeScale = scale < 0 ? 0 : scale;
}

}  // namespace engine
