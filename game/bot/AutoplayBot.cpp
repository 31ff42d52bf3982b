/*
 * Chooses, frame by frame, which helper acts for the bot. Nothing is planned until the shared
 * finger is idle; then the active scene and whatever is on screen decide who gets it. Helpers that
 * return true have used the frame, which ends the search.
 */
#include "game/bot/AutoplayBot.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void AutoplayBot::Update() {
    if (finger_.Busy()) return;

    if (menu_.CollectDailyReward(*this, finger_)) return;
    const std::string& scene = engine::SceneManager::GetActiveScene().name;
    if (scene == "MainMenu") {
        menu_.Play(*this, finger_);
        return;
    }
    if (scene == "SoapMaking") {
        making_.PlayMaking(*this, finger_);
        return;
    }
    if (scene == "SoapFilling") {
        making_.PlayFilling(*this, finger_);
        return;
    }
    // From here on order is priority: an unlocked item, the knife choice and the finish panel each
    // come before peeling or cutting, so no new stroke is planned while one of them takes the
    // frame.
    if (finishPanel_.ClaimUnlockedItem(*this, finger_)) return;
    if (knives_.Play(*this, finger_)) return;
    if (finishPanel_.Play(*this, finger_)) return;
    if (engine::SceneManager::GetActiveScene().name == "SoapPeeling") {
        peeling_.Play(*this, finger_);
        return;
    }
    cutting_.Play(*this, finger_);
}

void AutoplayBot::Describe(engine::TypeInfo<AutoplayBot>& type) {
    type.field("finishPanelWait", &AutoplayBot::finishPanelWait)
        .field("sweepStep", &AutoplayBot::sweepStep)
        .field("pauseFrames", &AutoplayBot::pauseFrames)
        .field("peelDragFrames", &AutoplayBot::peelDragFrames)
        .field("peelDragStep", &AutoplayBot::peelDragStep)
        .field("reactionFrames", &AutoplayBot::reactionFrames)
        .field("closeAdvertsEarly", &AutoplayBot::closeAdvertsEarly)
        .field("advertWatchSeconds", &AutoplayBot::advertWatchSeconds)
        .field("unlockPanelWait", &AutoplayBot::unlockPanelWait)
        .field("knifeLookChance", &AutoplayBot::knifeLookChance);
}

}  // namespace lather
