/*
 * Each entry point looks up its scene controller, tries the choice panels first and then answers a
 * shown hint or waiting step with one stroke. The conditions are tested in a fixed order, so one
 * call plans at most one gesture. False means that there was nothing to do this time.
 */
#include "game/bot/MakingPlayer.h"

#include "game/bot/AutoplayBot.h"
#include "game/making/MoldController.h"
#include "game/making/SoapFillingController.h"
#include "game/making/SoapMakingController.h"

namespace lather {

namespace {

// Strokes of the making scenes: long enough to read as a drag, short enough to stay on screen.
constexpr int kStrokeFrames = 10;
// Pixels per frame: 10 frames make a drag of 240 pixels, and the doubled stroke for the seeds
// makes 480.
constexpr float kStrokePixels = 24.0f;

}  // namespace

// The gestures of both scenes pass through here, so strokes_ counts them together.
void MakingPlayer::Stroke(const AutoplayBot& bot, BotFinger& finger, const engine::Vector2& step,
                          int frames) {
    finger.Stroke(step, frames, bot.pauseFrames);
    ++strokes_;
}

bool MakingPlayer::PlayMaking(const AutoplayBot& bot, BotFinger& finger) {
    SoapMakingController* scene = SoapMakingController::Instance.Get();
    if (!scene) return false;
    if (finger.PressOneOf(scene->MoldsSelection, bot.reactionFrames)) return true;
    if (BotFinger::Shown(scene->JugRotationIndication)) {
        Stroke(bot, finger, {-kStrokePixels, 0}, kStrokeFrames);
    } else if (BotFinger::Shown(scene->CapCloseIndication)) {
        Stroke(bot, finger, {0, -kStrokePixels}, kStrokeFrames);
    } else if (BotFinger::Shown(scene->SeedMoldMoveBackIndication) ||
               BotFinger::Shown(scene->CapOpenIndication)) {
        Stroke(bot, finger, {0, kStrokePixels}, kStrokeFrames);
    } else if (MoldController* mold = MoldController::Instance.Get(); mold && mold->_SeedtomoldMove) {
        // Pressing the seeds in: the clip only moves while the finger goes down.
        Stroke(bot, finger, {0, -kStrokePixels}, 2 * kStrokeFrames);
    } else {
        return false;
    }
    return true;
}

bool MakingPlayer::PlayFilling(const AutoplayBot& bot, BotFinger& finger) {
    SoapFillingController* scene = SoapFillingController::Instance.Get();
    if (!scene) return false;
    // The || stops at the first panel that yields a press, so the item panel is tried only when
    // the mold panel offers nothing.
    if (finger.PressOneOf(scene->MoldSelection, bot.reactionFrames) ||
        finger.PressOneOf(scene->ItemSelection, bot.reactionFrames))
        return true;
    // If an item waits while the jug hint is shown, the drop goes first.
    if (scene->itemWaitsForDrop()) {
        Stroke(bot, finger, {0, -kStrokePixels}, kStrokeFrames);
    } else if (BotFinger::Shown(scene->JugRotationIndication)) {
        Stroke(bot, finger, {-kStrokePixels, 0}, kStrokeFrames);
    } else {
        return false;
    }
    return true;
}

}  // namespace lather
