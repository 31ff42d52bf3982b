/*
 * Turns what is on screen at a level's end into presses by the finger, one decision per call. Both
 * entry points add the frame's time to a timer of their own and clear it once their panel is gone,
 * so they need a call each frame, also while the panel is hidden. A true result tells the caller
 * that this frame is taken.
 */
#include "game/bot/FinishPanelPlayer.h"

#include "engine/core/Time.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/TestAdNetwork.h"
#include "engine/ui/Button.h"
#include "game/bot/AutoplayBot.h"

namespace lather {

bool FinishPanelPlayer::ClaimUnlockedItem(const AutoplayBot& bot, BotFinger& finger) {
    if (!BotFinger::ShownObject("ClaimButton")) {
        unlockShownFor_ = 0;
        return false;
    }
    unlockShownFor_ += engine::Time::deltaTime();
    if (unlockShownFor_ < bot.unlockPanelWait) return true;
    // Cleared before the press, so a button that is still shown afterwards gets another full wait
    // before the next try.
    unlockShownFor_ = 0;
    return finger.PressIfShown("ClaimButton", bot.reactionFrames);
}

bool FinishPanelPlayer::Play(const AutoplayBot& bot, BotFinger& finger) {
    if (!BotFinger::ShownObject("FinishPanel")) {
        finishShownFor_ = 0;
        advertAsked_ = false;
        return false;
    }
    // While the advert step returns true, the finish timer stands still, so finishPanelWait counts
    // only frames without advert work.
    if (bot.closeAdvertsEarly && CloseAdvertEarly(bot, finger)) return true;
    finishShownFor_ += engine::Time::deltaTime();
    // The control that moves on without an advert: "No thanks", else "Next".
    if (finishShownFor_ >= bot.finishPanelWait && (finger.PressIfShown("NoThanks", bot.reactionFrames) ||
                                                   finger.PressIfShown("NextButton", bot.reactionFrames)))
        finishShownFor_ = 0;
    return true;
}

bool FinishPanelPlayer::CloseAdvertEarly(const AutoplayBot& bot, BotFinger& finger) {
    engine::TestAdNetwork* network = engine::DeviceServices::Current().testAdNetwork();
    if (!network) return false;
    if (network->adState() == engine::TestAdNetwork::AdState::Showing) {
        advertShownFor_ += engine::Time::unscaledDeltaTime();
        if (advertShownFor_ < bot.advertWatchSeconds) return true;
        advertShownFor_ = 0;
        // In a window the advert waits for its close control, which the finger taps like any button.
        engine::GameObject* overlay = network->overlay();
        engine::Transform* close = overlay ? overlay->transform().Find("Close") : nullptr;
        if (close)
            finger.Press(close->gameObject(), bot.reactionFrames);
        else
            network->CloseShownAd();
        return true;
    }
    // Only a hidden finish panel clears this flag, which keeps it to one request per panel.
    if (advertAsked_) return false;
    engine::GameObject* claim = BotFinger::ShownObject("Claim2X");
    auto* button = claim ? claim->GetComponent<engine::Button>() : nullptr;
    // advertAsked_ is still false here, so a button that can't be pressed yet is looked at again
    // on the next call.
    if (!button || !button->IsInteractable()) return false;
    advertAsked_ = true;
    advertShownFor_ = 0;
    finger.Press(*claim, bot.reactionFrames);
    return true;
}

}  // namespace lather
