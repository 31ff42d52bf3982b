#pragma once

#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/bot/BotFinger.h"

namespace lather {

class AutoplayBot;

// The bot at the knife choice of the cutting levels: the first time it takes the first knife; at the
// start of a level it now and then opens the choice itself and takes a knife unlocked since it last
// looked.
class KnifeChoicePlayer {
public:
    bool Play(const AutoplayBot& bot, BotFinger& finger);

private:
    // The knife choice: the first time the first knife; later a knife that was locked when last seen.
    bool ChooseKnife(const AutoplayBot& bot, BotFinger& finger, engine::GameObject& panel);
    // At the start of a cutting level, now and then: open the knife choice.
    bool MaybeLookForNewKnife(const AutoplayBot& bot, BotFinger& finger);

    bool knifeChosen_ = false;
    // Knife slots seen open in the knife choice, by name.
    std::set<std::string> knivesSeen_;
    // The cutting level whose start the bot has already considered for a look at the knives.
    engine::Ref<engine::Component> knifeLookLevel_;
    // Frames the open knife choice has been looked at before a knife is picked.
    int knifePanelFrames_ = 0;
};

}  // namespace lather
