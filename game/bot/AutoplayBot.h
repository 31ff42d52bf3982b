#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "game/bot/BotFinger.h"
#include "game/bot/CuttingPlayer.h"
#include "game/bot/FinishPanelPlayer.h"
#include "game/bot/KnifeChoicePlayer.h"
#include "game/bot/MakingPlayer.h"
#include "game/bot/MenuPlayer.h"
#include "game/bot/PeelingPlayer.h"

namespace lather {

// Plays the game as a player would, through the pointer only: takes the menu's daily reward and presses
// Play; in the cutting scenes picks a knife when asked (now and then it opens the knife choice itself and
// takes a knife that has been unlocked since it last looked), drags the knife over the block in sweeps
// toward the camera and lifts between them, claims an unlocked item, and presses the finish panel's control
// once the pay has been counted. In the making and filling scenes it picks a mold (and an item) and makes
// each gesture that a hint asks for. Lives across scene loads; used by --autoplay, soak runs and tests.
// It holds the settings and picks the scene's player; the players share its one finger.
class AutoplayBot : public engine::Component {
public:
    // Seconds the bot looks at the finish panel (the pay, the unlock bar, the offers) before pressing on.
    float finishPanelWait = 30.0f;
    // World units the knife travels toward the camera each frame of a sweep.
    float sweepStep = 0.12f;
    // Frames between lifting the finger and the next sweep.
    int pauseFrames = 8;
    // Peeling: frames of one downward drag, and pixels the finger moves down each frame.
    int peelDragFrames = 50;
    float peelDragStep = 9.0f;
    // Frames a player takes to see a button before tapping it (at least one: the layout has to
    // place a newly shown panel before its buttons can be aimed at).
    int reactionFrames = 12;
    // Meets the advert that pays nothing: on each finish panel, presses "2x coins" once and closes the
    // advert after advertWatchSeconds (unscaled), before it has paid; then moves on as usual.
    bool closeAdvertsEarly = false;
    float advertWatchSeconds = 1.0f;
    // Seconds the bot looks at a newly unlocked item before it claims it.
    float unlockPanelWait = 2.0f;
    // Chance, at the start of a cutting level, that the bot opens the knife choice to look for a knife
    // unlocked since it last looked (drawn from the game's one random source, so a seed replays it).
    float knifeLookChance = 0.35f;

    void Update() override;

    // Sweeps made and buttons pressed so far, for tests and logs.
    int sweeps() const { return cutting_.sweeps() + making_.strokes(); }
    int peelDrags() const { return peeling_.peelDrags(); }
    int presses() const { return finger_.presses(); }

    static void Describe(engine::TypeInfo<AutoplayBot>& type);

private:
    BotFinger finger_;
    MenuPlayer menu_;
    KnifeChoicePlayer knives_;
    CuttingPlayer cutting_;
    FinishPanelPlayer finishPanel_;
    MakingPlayer making_;
    PeelingPlayer peeling_;
};

}  // namespace lather
