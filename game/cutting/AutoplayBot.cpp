/*
 * Runs the bot as a per-frame state machine that turns what is on screen into pointer events.
 * Update first plays out what is already planned (the script, then a pending tap, then a pause)
 * and only when all three are idle looks at the scene and plans one new action. Taps go through
 * pendingButton_, which is aimed at and checked again when the reaction time is over; drags are
 * written whole into script_ and sent one event a frame. The planning methods therefore return at
 * once, and their effect shows over the following frames.
 */
#include "game/cutting/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/TestAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/cutting/Cutter.h"
#include "game/cutting/KnifeControl.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/economy/daily/DailyRewards.h"
#include "game/flow/UIManager.h"
#include "game/making/MoldController.h"
#include "game/making/PeelingSoapController.h"
#include "game/making/SoapFillingController.h"
#include "game/making/SoapMakingController.h"

namespace lather {

namespace {

// Knife motion per pixel is damped like this in the knife's own rule.
constexpr float kKnifeDamping = 0.3f;

// Null stands for both a missing and a hidden object, so callers need one test.
engine::GameObject* ShownObject(const char* objectName) {
    engine::GameObject* o = engine::Runtime::Current().Find(objectName);
    return o && o->activeInHierarchy() ? o : nullptr;
}

// An empty reference counts as hidden, so a hint that isn't set is passed over.
bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}

// The choice buttons below `t` that a player can take: not covered by a lock overlay still shown.
void OpenChoices(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    for (engine::Transform* child : t.children()) {
        engine::GameObject& o = child->gameObject();
        // Skipping a child skips all below it, so buttons inside a hidden branch or a lock overlay
        // are not offered.
        if (!o.activeInHierarchy() || o.name() == "Lock") continue;
        engine::Transform* lock = child->Find("Lock");
        const bool locked = lock && lock->gameObject().activeInHierarchy();
        if (o.GetComponent<engine::Button>() && !locked) out.push_back(&o);
        // Goes on below a locked button too; a button nested there is judged by its own Lock.
        OpenChoices(*child, out);
    }
}

// Averages the four corners, so the pivot doesn't matter: corners (100,200), (300,200), (300,260)
// and (100,260) give (200,230).
engine::Vector2 Centre(const engine::RectTransform& rect) {
    engine::Vector2 centre{0};
    for (const engine::Vector2& corner : rect.ScreenCorners()) centre += corner * 0.25f;
    return centre;
}

// Frames the bot leaves the menu's Play alone after pressing it: the press loads the cutting scene
// 1000 ms later, and a press that never reached the button is tried again after this.
constexpr int kPlayPressFrames = 90;

// Strokes of the making scenes: long enough to read as a drag, short enough to stay on screen.
constexpr int kStrokeFrames = 10;
// Pixels per frame: 10 frames make a drag of 240 pixels, and the doubled stroke for the seeds
// makes 480.
constexpr float kStrokePixels = 24.0f;

}  // namespace

// The order of the tests is the bot's priority: whatever returns early keeps the later steps from
// planning in the same frame. A new step has to go above the ones it should hold back.
void AutoplayBot::Update() {
    engine::Input& input = engine::Runtime::Current().input();
    // One scripted pointer change a frame, seen by the game in the next frame.
    if (!script_.empty()) {
        input.Queue(script_.front());
        script_.pop_front();
        return;
    }
    // Has to come before the pause: PlayMenu sets its 90-frame wait together with the press, and
    // the tap would otherwise be held back until that wait had run out. As it stands, the pause
    // starts counting after the tap is sent.
    if (TapPendingButton()) return;
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }

    // Tested before the scene is looked at, since the calendar can show in more than one scene.
    if (CollectDailyReward()) return;
    const std::string& scene = engine::SceneManager::GetActiveScene().name;
    if (scene == "MainMenu") {
        PlayMenu();
        return;
    }
    if (scene == "SoapMaking") {
        PlayMaking();
        return;
    }
    if (scene == "SoapFilling") {
        PlayFilling();
        return;
    }
    if (ShownObject("ClaimButton")) {
        unlockShownFor_ += engine::Time::deltaTime();
        if (unlockShownFor_ < unlockPanelWait) return;
        // Cleared before the press, so a button that is still shown afterwards gets another full
        // wait before the next try.
        unlockShownFor_ = 0;
        if (PressIfShown("ClaimButton")) return;
    } else {
        unlockShownFor_ = 0;
    }
    if (engine::GameObject* panel = ShownObject("KnifeSelectionPanel")) {
        if (ChooseKnife(*panel)) return;
    } else {
        knifePanelFrames_ = 0;
    }
    if (MaybeLookForNewKnife()) return;
    if (ShownObject("FinishPanel")) {
        // While this returns true the finish timer stands still, so time spent on the advert
        // doesn't count toward finishPanelWait.
        if (closeAdvertsEarly && CloseAdvertEarly()) return;
        finishShownFor_ += engine::Time::deltaTime();
        // The timer restarts only when a control was found. If the panel is still up after the
        // tap, the bot waits finishPanelWait again; if no control was shown, it tries again next
        // frame.
        if (finishShownFor_ >= finishPanelWait && PressFinishPanelControl()) finishShownFor_ = 0;
        return;
    }
    // Reached only with no finish panel shown, which makes the next panel start with a fresh timer
    // and one advert request of its own.
    finishShownFor_ = 0;
    advertAsked_ = false;
    if (engine::SceneManager::GetActiveScene().name == "SoapPeeling") {
        PlanPeelDrag();
        return;
    }
    PlanSweep();
}

bool AutoplayBot::PlanPeelDrag() {
    PeelingSoapController* soap = PeelingSoapController::Instance.Get();
    // Between layers the soap takes no input: wait for the next layer, and stop once all are off.
    if (!soap || soap->maxReached() || soap->sliceComplete() || !soap->currentAnimator()) return false;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // Screen y grows upward, so the drag starts above the middle and counts down. On a screen 1920
    // pixels high, the defaults go from 1190.4 down by 50 * 9 = 450 pixels to 740.4.
    engine::Vector2 pointer{width * 0.5f, height * 0.62f};
    script_.push_back({engine::PointerEvent::Type::Down, pointer});
    for (int i = 0; i < peelDragFrames; ++i) {
        pointer.y -= peelDragStep;
        script_.push_back({engine::PointerEvent::Type::Move, pointer});
    }
    script_.push_back({engine::PointerEvent::Type::Up, pointer});
    // Starts to count only when the script is empty, because Update plays script_ first. With the
    // defaults that is 52 events, then 8 frames of rest.
    waitFrames_ = pauseFrames;
    ++peelDrags_;
    return true;
}

// True means that a press was asked for, not that it has landed: whether the button can be reached
// is tested later, when the tap is due.
bool AutoplayBot::PressIfShown(const char* objectName) {
    engine::GameObject* button = ShownObject(objectName);
    if (!button || !button->GetComponent<engine::Button>()) return false;
    Press(*button);
    return true;
}

bool AutoplayBot::PlayMenu() {
    engine::GameObject* play = ShownObject("Play");
    // Reachability is tested here as well as at the tap, so a covered Play doesn't start the long
    // wait below.
    if (!UIManager::instance || !play || !play->GetComponent<engine::Button>() || !Reachable(*play))
        return false;
    Press(*play);
    waitFrames_ = kPlayPressFrames;
    return true;
}

bool AutoplayBot::ChooseKnife(engine::GameObject& panel) {
    // Marks the level as considered while the panel is up, so closing it doesn't lead to another
    // look in the same level.
    knifeLookLevel_ = SoapCuttingController::Instance.Get();
    // A look at the choice first: its lock overlays settle as it opens.
    if (knifePanelFrames_++ < reactionFrames) return true;
    if (!knifeChosen_) {
        knifeChosen_ = true;
        // Has to be read before the loop below fills knivesSeen_, or the first look would never be
        // recognised.
        const bool firstLook = knivesSeen_.empty();
        std::vector<engine::GameObject*> open;
        OpenChoices(panel.transform(), open);
        std::vector<engine::GameObject*> unlocked;
        for (engine::GameObject* knife : open) {
            if (knife->name().rfind("Knife", 0) != 0) continue;
            // The insert stands first so that the first look records the open knives too, without
            // listing them as new. With Knife0 seen, and Knife0 and Knife1 open, only Knife1 is
            // added to unlocked.
            if (knivesSeen_.insert(knife->name()).second && !firstLook) unlocked.push_back(knife);
        }
        engine::GameObject* pick = nullptr;
        if (firstLook)
            pick = ShownObject("Knife0");
        else if (!unlocked.empty())
            pick = unlocked[engine::Random::Range(0, static_cast<int>(unlocked.size()))];
        if (pick) {
            Press(*pick);
            return true;
        }
    }
    // Reached when nothing new was found or a pick was already made for this opening; the panel is
    // closed and the knife stays as it is.
    return PressIfShown("Close");
}

bool AutoplayBot::MaybeLookForNewKnife() {
    SoapCuttingController* level = SoapCuttingController::Instance.Get();
    // Holds back outside of play and in a level already considered, so the draw below is made at
    // most once per level.
    if (!level || knifeLookLevel_.Get() == level || SoapCuttingController::gameState != GameState::GAME)
        return false;
    engine::GameObject* button = ShownObject("ChangeKnife");
    if (!button || !button->GetComponent<engine::Button>()) return false;
    // Set before the draw but after the button test: a level whose button isn't shown yet is tried
    // again, while a failed draw settles it. At a chance of 0.35, a 0.2 opens the choice and a 0.5
    // doesn't.
    knifeLookLevel_ = level;
    if (engine::Random::Range(0.0f, 1.0f) >= knifeLookChance) return false;
    // Allows one new pick; without this ChooseKnife would go straight to closing the panel.
    knifeChosen_ = false;
    Press(*button);
    return true;
}

// Follows the tap the way the event system would: from the topmost hit up through its parents to
// the first live button. A label inside the button leads to the button itself, while a panel drawn
// over it leads elsewhere or to no button at all.
bool AutoplayBot::Reachable(engine::GameObject& button) {
    auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const std::vector<engine::RaycastResult> hits = engine::EventSystem::current().RaycastAll(Centre(*rect));
    if (hits.empty()) return false;
    // The event system gives the tap to the first live button on the topmost hit or above it.
    for (engine::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent()) {
        for (engine::Button* b : t->gameObject().GetComponents<engine::Button>()) {
            // The first live button decides, even if the wanted one is further up, because the
            // inner one would take the tap.
            if (b->isActiveAndEnabled()) return &t->gameObject() == &button;
        }
    }
    return false;
}

bool AutoplayBot::PressFinishPanelControl() {
    return PressIfShown("NoThanks") || PressIfShown("NextButton");
}

// Only one press can be pending; a later call replaces the target and restarts the count.
void AutoplayBot::Press(engine::GameObject& button) {
    if (!button.GetComponent<engine::RectTransform>()) return;
    pendingButton_ = &button;
    // With 12 frames, a press planned in frame N is tapped in frame N + 12. The lower bound of 1
    // puts the tap in a later Update even when reactionFrames is 0.
    reactionLeft_ = std::max(1, reactionFrames);
}

bool AutoplayBot::TapPendingButton() {
    if (!pendingButton_) return false;
    if (--reactionLeft_ > 0) return true;
    engine::GameObject& button = *pendingButton_;
    // Cleared before the checks, so a target that fails them is dropped. Returning false then lets
    // Update go on to plan something else in the same frame.
    pendingButton_ = {};
    // Gone, hidden or covered since it was aimed at: think again.
    auto* rect = button.GetComponent<engine::RectTransform>();
    if (!button.activeInHierarchy() || !rect || !Reachable(button)) return false;
    const engine::Vector2 centre = Centre(*rect);
    script_.push_back({engine::PointerEvent::Type::Down, centre});
    // The lift goes out in the next frame, so the game sees down and up as separate changes.
    script_.push_back({engine::PointerEvent::Type::Up, centre});
    ++presses_;
    // The down goes out this frame, like any scripted change.
    engine::Runtime::Current().input().Queue(script_.front());
    script_.pop_front();
    return true;
}

bool AutoplayBot::PressOneOf(const engine::Ref<engine::GameObject>& panel) {
    if (!Shown(panel)) return false;
    std::vector<engine::GameObject*> choices;
    OpenChoices(panel->transform(), choices);
    // With each choice locked or hidden there is nothing to press, and the caller goes on to its
    // next test.
    if (choices.empty()) return false;
    Press(*choices[engine::Random::Range(0, static_cast<int>(choices.size()))]);
    return true;
}

void AutoplayBot::Stroke(const engine::Vector2& step, int frames) {
    engine::Vector2 pointer{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
    // Steps back half the travel so that the stroke is centred on the screen. With a step of -24
    // over 10 frames on a width of 1080, x runs from 660 to 420.
    pointer -= step * (frames * 0.5f);
    script_.push_back({engine::PointerEvent::Type::Down, pointer});
    for (int i = 0; i < frames; ++i) {
        pointer += step;
        script_.push_back({engine::PointerEvent::Type::Move, pointer});
    }
    script_.push_back({engine::PointerEvent::Type::Up, pointer});
    waitFrames_ = pauseFrames;
    // Strokes in the making and filling scenes count as sweeps here, together with those over the
    // block.
    ++sweeps_;
}

bool AutoplayBot::PlayMaking() {
    SoapMakingController* scene = SoapMakingController::Instance.Get();
    if (!scene) return false;
    // The choice comes before the hints; while the panel offers an unlocked mold, no gesture is
    // planned.
    if (PressOneOf(scene->MoldsSelection)) return true;
    if (Shown(scene->JugRotationIndication)) {
        Stroke({-kStrokePixels, 0}, kStrokeFrames);
    } else if (Shown(scene->CapCloseIndication)) {
        Stroke({0, -kStrokePixels}, kStrokeFrames);
    } else if (Shown(scene->SeedMoldMoveBackIndication) || Shown(scene->CapOpenIndication)) {
        Stroke({0, kStrokePixels}, kStrokeFrames);
    } else if (MoldController* mold = MoldController::Instance.Get(); mold && mold->_SeedtomoldMove) {
        // Pressing the seeds in: the clip only moves while the finger goes down.
        Stroke({0, -kStrokePixels}, 2 * kStrokeFrames);
    } else {
        return false;
    }
    return true;
}

bool AutoplayBot::PlayFilling() {
    SoapFillingController* scene = SoapFillingController::Instance.Get();
    if (!scene) return false;
    // The || stops at the first panel that yields a press, so the item panel is tried only when
    // the mold panel offers nothing.
    if (PressOneOf(scene->MoldSelection) || PressOneOf(scene->ItemSelection)) return true;
    if (scene->itemWaitsForDrop()) {
        Stroke({0, -kStrokePixels}, kStrokeFrames);
    } else if (Shown(scene->JugRotationIndication)) {
        Stroke({-kStrokePixels, 0}, kStrokeFrames);
    } else {
        return false;
    }
    return true;
}

bool AutoplayBot::CollectDailyReward() {
    DailyRewardSystem::DailyRewards* calendar = DailyRewardSystem::DailyRewards::Instance.Get();
    if (!calendar || !calendar->isRewardReady()) return false;
    DailyRewardSystem::RewardItemButton* due = calendar->DueItemButton();
    // A reward can be ready while its button is hidden; the bot then carries on with the scene
    // instead of waiting.
    if (!due || !due->gameObject().activeInHierarchy()) return false;
    Press(due->gameObject());
    return true;
}

bool AutoplayBot::CloseAdvertEarly() {
    engine::TestAdNetwork* network = engine::DeviceServices::Current().testAdNetwork();
    if (!network) return false;
    if (network->adState() == engine::TestAdNetwork::AdState::Showing) {
        // Unscaled time goes on counting even if the game's time scale is zero during the advert.
        advertShownFor_ += engine::Time::unscaledDeltaTime();
        if (advertShownFor_ < advertWatchSeconds) return true;
        advertShownFor_ = 0;
        // In a window the advert waits for its close control, which the finger taps like any button.
        engine::GameObject* overlay = network->overlay();
        engine::Transform* close = overlay ? overlay->transform().Find("Close") : nullptr;
        if (close)
            Press(close->gameObject());
        else
            network->CloseShownAd();
        return true;
    }
    // Only cleared in Update once no finish panel is shown, which keeps it to one request per
    // panel.
    if (advertAsked_) return false;
    engine::GameObject* claim = ShownObject("Claim2X");
    auto* button = claim ? claim->GetComponent<engine::Button>() : nullptr;
    // Leaves advertAsked_ unset, so a button that can't be pressed yet is looked at again next
    // frame.
    if (!button || !button->IsInteractable()) return false;
    advertAsked_ = true;
    advertShownFor_ = 0;
    Press(*claim);
    return true;
}

bool AutoplayBot::PlanSweep() {
    KnifeControl* knife = engine::FindObjectOfType<KnifeControl>();
    Cutter* cutter = engine::FindObjectOfType<Cutter>();
    // Both coefficients are divisors below, so zero has to stop here.
    if (!knife || !cutter || !knife->isActive() || knife->moveSpeedCoef == 0 || knife->moveSpeedCoefZ == 0)
        return false;

    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // Inverts the knife's motion rule to turn world units into pixels. With a width of 1080 and a
    // coefficient of 10, one unit takes 1080 / (0.3 * 10) = 360 pixels.
    const float pixelsPerUnitX = width / (kKnifeDamping * knife->moveSpeedCoef);
    const float pixelsPerUnitZ = height / (kKnifeDamping * knife->moveSpeedCoefZ);
    const engine::Bounds block = cutter->startBounds();

    // One lane down the middle of each column of the grid, in turn.
    std::vector<float> edges{block.min().x};
    // The planes have to come in order of x for neighbouring edges to enclose a column. Edges at
    // -1, 0 and 1 give lanes at -0.5 and 0.5.
    for (const cPlane& plane : cutter->columnPlanes()) edges.push_back(plane.position.x);
    edges.push_back(block.max().x);
    const int laneCount = static_cast<int>(edges.size()) - 1;
    // lane_ only grows, and the remainder wraps it to the columns of the present block. The two
    // outer edges give at least one lane, so the divisor is never zero.
    const int lane = lane_ % laneCount;
    const float laneX = (edges[lane] + edges[lane + 1]) * 0.5f;
    ++lane_;

    // Distances are measured from the knife's home, so the drag fits only if the knife starts
    // there.
    const engine::Vector3 home = knife->home();
    engine::Vector2 pointer{width * 0.5f, height * 0.8f};
    script_.push_back({engine::PointerEvent::Type::Down, pointer});
    // Sideways to the lane: no vertical motion, so the knife stays upright and cuts on the way.
    const int sideFrames = 6;
    const float sidePixels = (laneX - home.x) * pixelsPerUnitX;
    for (int i = 0; i < sideFrames; ++i) {
        pointer.x += sidePixels / sideFrames;
        script_.push_back({engine::PointerEvent::Type::Move, pointer});
    }
    // Down the screen: the knife comes toward the camera through the whole block.
    const float endZ = block.min().z - 0.6f;
    // Rounded up so that the sweep reaches endZ: 3.5 units at 0.12 a frame is 29.2, so 30 moves.
    // The minimum of 1 covers a home already at or past endZ.
    const int downFrames = std::max(1, static_cast<int>(std::ceil((home.z - endZ) / sweepStep)));
    for (int i = 0; i < downFrames; ++i) {
        pointer.y -= sweepStep * pixelsPerUnitZ;
        script_.push_back({engine::PointerEvent::Type::Move, pointer});
    }
    script_.push_back({engine::PointerEvent::Type::Up, pointer});
    waitFrames_ = pauseFrames;
    ++sweeps_;
    return true;
}

// Registers the public settings under their own names; counters, timers and other running state
// are left out.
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
