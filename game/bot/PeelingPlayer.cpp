#include "game/bot/PeelingPlayer.h"

#include "game/bot/AutoplayBot.h"
#include "game/making/PeelingSoapController.h"

namespace lather {

bool PeelingPlayer::Play(const AutoplayBot& bot, BotFinger& finger) {
    PeelingSoapController* soap = PeelingSoapController::Instance.Get();
    // Between layers the soap takes no input: wait for the next layer, and stop once all are off.
    if (!soap || soap->maxReached() || soap->sliceComplete() || !soap->currentAnimator()) return false;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    engine::Vector2 pointer{width * 0.5f, height * 0.62f};
    finger.Queue(engine::PointerEvent::Type::Down, pointer);
    for (int i = 0; i < bot.peelDragFrames; ++i) {
        pointer.y -= bot.peelDragStep;
        finger.Queue(engine::PointerEvent::Type::Move, pointer);
    }
    finger.Queue(engine::PointerEvent::Type::Up, pointer);
    finger.PauseFor(bot.pauseFrames);
    ++peelDrags_;
    return true;
}

}  // namespace lather
