#pragma once

#include <deque>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace lather {

// Plays the game as a player would, through the pointer only: takes the menu's daily reward and presses
// Play; in the cutting scenes picks a knife when asked (now and then it opens the knife choice itself and
// takes a knife that has been unlocked since it last looked), drags the knife over the block in sweeps
// toward the camera and lifts between them, claims an unlocked item, and presses the finish panel's control
// once the pay has been counted. In the making and filling scenes it picks a mold (and an item) and makes
// each gesture that a hint asks for. Lives across scene loads; used by --autoplay, soak runs and tests.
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
    int sweeps() const { return sweeps_; }
    int peelDrags() const { return peelDrags_; }
    int presses() const { return presses_; }

    static void Describe(engine::TypeInfo<AutoplayBot>& type);

private:
    bool PressIfShown(const char* objectName);
    // The main menu: Play, once the calendar no longer covers it.
    bool PlayMenu();
    // The knife choice: the first time the first knife; later a knife that was locked when last seen.
    bool ChooseKnife(engine::GameObject& panel);
    // At the start of a cutting level, now and then: open the knife choice.
    bool MaybeLookForNewKnife();
    // Whether a tap on the middle of `button` reaches it (nothing drawn over it takes the tap).
    static bool Reachable(engine::GameObject& button);
    // The making scenes: a mold (and an item) from the choice panels, then each gesture its hint asks for.
    bool PlayMaking();
    bool PlayFilling();
    // A button of the panel that no lock covers, at random.
    bool PressOneOf(const engine::Ref<engine::GameObject>& panel);
    // A stroke of `frames` moves of `step` pixels each from the middle of the screen, then the lift.
    void Stroke(const engine::Vector2& step, int frames);
    // The finish panel's control that moves on without an advert ("No thanks", else "Next").
    bool PressFinishPanelControl();
    // Sees `button` now and taps it `reactionFrames` later, where the layout has placed it by then.
    void Press(engine::GameObject& button);
    bool TapPendingButton();
    bool PlanSweep();
    // Takes the reward of an open daily calendar, which covers the screen until it is taken.
    bool CollectDailyReward();
    // Peeling: one downward drag over the soap while a layer is waiting to be peeled.
    bool PlanPeelDrag();
    // With closeAdvertsEarly: asks a finish panel for its advert once, and closes it before it pays.
    bool CloseAdvertEarly();

    std::deque<engine::PointerEvent> script_;
    engine::Ref<engine::GameObject> pendingButton_;
    int reactionLeft_ = 0;
    int waitFrames_ = 0;
    float finishShownFor_ = 0;
    int lane_ = 0;
    int sweeps_ = 0;
    int presses_ = 0;
    int peelDrags_ = 0;
    bool knifeChosen_ = false;
    bool advertAsked_ = false;
    float advertShownFor_ = 0;
    // Knife slots seen open in the knife choice, by name.
    std::set<std::string> knivesSeen_;
    // The cutting level whose start the bot has already considered for a look at the knives.
    engine::Ref<engine::Component> knifeLookLevel_;
    // Frames the open knife choice has been looked at before a knife is picked.
    int knifePanelFrames_ = 0;
    float unlockShownFor_ = 0;
};

}  // namespace lather
