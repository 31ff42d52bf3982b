#pragma once

#include <deque>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace lather {

// The bot's one finger, shared by its players of the scenes: it taps a button a reaction time after
// the bot has seen it, where the layout has placed it by then, and plays scripted drags one pointer
// change a frame, each seen by the game in the next frame.
class BotFinger {
public:
    // Spends this frame on what is under way: the next scripted change, a tap waiting out its reaction
    // time, or a pause. False when the bot may look at the screen and plan.
    bool Busy();

    // Sees `button` now and taps it `reactionFrames` later (at least one).
    void Press(engine::GameObject& button, int reactionFrames);
    // Press on the shown object of that name, if it is a button.
    bool PressIfShown(const char* objectName, int reactionFrames);
    // A button of the panel that no lock covers, at random.
    bool PressOneOf(const engine::Ref<engine::GameObject>& panel, int reactionFrames);

    // A scripted pointer change, after those already planned.
    void Queue(engine::PointerEvent::Type type, const engine::Vector2& position);
    // A stroke of `frames` moves of `step` pixels each about the middle of the screen, then the lift
    // and a pause of `pauseFrames`.
    void Stroke(const engine::Vector2& step, int frames, int pauseFrames);
    // Frames the finger stays off once the planned changes have gone out.
    void PauseFor(int frames) { waitFrames_ = frames; }

    int presses() const { return presses_; }

    // The active object of that name, if it is shown.
    static engine::GameObject* ShownObject(const char* objectName);
    static bool Shown(const engine::Ref<engine::GameObject>& object);
    // The choice buttons below `t` that a player can take: not covered by a lock overlay still shown.
    static void OpenChoices(engine::Transform& t, std::vector<engine::GameObject*>& out);
    // Whether a tap on the middle of `button` reaches it (nothing drawn over it takes the tap).
    static bool Reachable(engine::GameObject& button);

private:
    bool TapPendingButton();

    std::deque<engine::PointerEvent> script_;
    engine::Ref<engine::GameObject> pendingButton_;
    int reactionLeft_ = 0;
    int waitFrames_ = 0;
    int presses_ = 0;
};

}  // namespace lather
