#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"

#include <deque>

namespace lather {

// Plays the cutting scenes as a player would, through the pointer only: picks a knife when asked,
// drags the knife over the block in sweeps toward the camera and lifts between them, claims an
// unlocked item, and presses the finish panel's control once the pay has been counted. Lives across
// scene loads; used by --autoplay, soak runs and tests.
class AutoplayBot : public engine::Component {
public:
    // Seconds the bot looks at the finish panel (the pay, the unlock bar, the offers) before pressing on.
    float finishPanelWait = 30.0f;
    // World units the knife travels toward the camera each frame of a sweep.
    float sweepStep = 0.12f;
    // Frames between lifting the finger and the next sweep.
    int pauseFrames = 8;

    void Update() override;

    // Sweeps made and buttons pressed so far, for tests and logs.
    int sweeps() const { return sweeps_; }
    int presses() const { return presses_; }

    static void Describe(engine::TypeInfo<AutoplayBot>& type) {
        type.field("finishPanelWait", &AutoplayBot::finishPanelWait)
            .field("sweepStep", &AutoplayBot::sweepStep)
            .field("pauseFrames", &AutoplayBot::pauseFrames);
    }

private:
    bool PressIfShown(const char* objectName);
    // The finish panel's control that moves on without an advert ("No thanks", else "Next").
    bool PressFinishPanelControl();
    void Press(engine::GameObject& button);
    bool PlanSweep();

    std::deque<engine::PointerEvent> script_;
    int waitFrames_ = 0;
    float finishShownFor_ = 0;
    int lane_ = 0;
    int sweeps_ = 0;
    int presses_ = 0;
    bool knifeChosen_ = false;
};

}  // namespace lather
