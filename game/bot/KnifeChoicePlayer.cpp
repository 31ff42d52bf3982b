/*
 * Keeps the knives seen open and the level last considered, and decides from both when the knife
 * panel is opened, picked from or closed. Play deals with a shown panel first; without one it may
 * press the button that opens it, and later calls handle the panel. knifeChosen_ links the two
 * steps: opening clears it and picking sets it, so one opening allows one pick.
 */
#include "game/bot/KnifeChoicePlayer.h"

#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/SoapCuttingController.h"

namespace lather {

bool KnifeChoicePlayer::Play(const AutoplayBot& bot, BotFinger& finger) {
    if (engine::GameObject* panel = BotFinger::ShownObject("KnifeSelectionPanel")) {
        if (ChooseKnife(bot, finger, *panel)) return true;
    } else {
        knifePanelFrames_ = 0;
    }
    return MaybeLookForNewKnife(bot, finger);
}

bool KnifeChoicePlayer::ChooseKnife(const AutoplayBot& bot, BotFinger& finger, engine::GameObject& panel) {
    // Marks the level as considered while the panel is up, so closing it doesn't lead to another
    // look in the same level.
    knifeLookLevel_ = SoapCuttingController::Instance.Get();
    // A look at the choice first: its lock overlays settle as it opens.
    if (knifePanelFrames_++ < bot.reactionFrames) return true;
    if (!knifeChosen_) {
        knifeChosen_ = true;
        const bool firstLook = knivesSeen_.empty();
        std::vector<engine::GameObject*> open;
        BotFinger::OpenChoices(panel.transform(), open);
        std::vector<engine::GameObject*> unlocked;
        for (engine::GameObject* knife : open) {
            if (knife->name().rfind("Knife", 0) != 0) continue;
            // The insert stands first so that the first look records the open knives too. With
            // Knife0 seen, and Knife0 and Knife1 open, only Knife1 is new.
            if (knivesSeen_.insert(knife->name()).second && !firstLook) unlocked.push_back(knife);
        }
        engine::GameObject* pick = nullptr;
        if (firstLook)
            pick = BotFinger::ShownObject("Knife0");
        else if (!unlocked.empty())
            pick = unlocked[engine::Random::Range(0, static_cast<int>(unlocked.size()))];
        if (pick) {
            finger.Press(*pick, bot.reactionFrames);
            return true;
        }
    }
    return finger.PressIfShown("Close", bot.reactionFrames);
}

bool KnifeChoicePlayer::MaybeLookForNewKnife(const AutoplayBot& bot, BotFinger& finger) {
    SoapCuttingController* level = SoapCuttingController::Instance.Get();
    if (!level || knifeLookLevel_.Get() == level || SoapCuttingController::gameState != GameState::GAME)
        return false;
    engine::GameObject* button = BotFinger::ShownObject("ChangeKnife");
    if (!button || !button->GetComponent<engine::Button>()) return false;
    // Set before the draw, so a level gets one draw: at a chance of 0.35, a 0.2 opens the choice
    // and a 0.5 leaves it for this level.
    knifeLookLevel_ = level;
    if (engine::Random::Range(0.0f, 1.0f) >= bot.knifeLookChance) return false;
    knifeChosen_ = false;
    finger.Press(*button, bot.reactionFrames);
    return true;
}

}  // namespace lather
