#pragma once

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace engine {

// No window, no GL, no sound device: frames follow each other as fast as the machine allows, each
// a fixed step long, with the pointer driven by a script.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(float fixedDeltaTime = 1.0f / 60.0f) : step_(fixedDeltaTime) {}
    const char* Name() const override { return "headless"; }
    bool HasRealDevice() const override { return false; }
    bool PumpEvents(Runtime& runtime, Input& input) override;
    float NextDeltaTime() override { return step_; }
    bool SaveScreenshot(const std::string& path) override;

    // Events for frame N arrive at the start of frame N (the first frame is 1).
    void SetScript(PointerScript script) { script_ = std::move(script); }
    PointerScript& script() { return script_; }

private:
    float step_;
    PointerScript script_;
};

}  // namespace engine
