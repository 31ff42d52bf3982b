/*
 * Turns the bot's intentions into pointer events spread over frames. Planning calls only fill a
 * script, a pending button or a pause; Busy, called once a frame, works them off in that order. A
 * tap is checked again when its reaction time is over, so a button that has since gone or been
 * covered is not pressed.
 */
#include "game/bot/BotFinger.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace lather {

namespace {

// The mean of the four corners, each weighted 0.25, so it does not depend on where the pivot lies.
engine::Vector2 Centre(const engine::RectTransform& rect) {
    engine::Vector2 centre{0};
    for (const engine::Vector2& corner : rect.ScreenCorners()) centre += corner * 0.25f;
    return centre;
}

}  // namespace

bool BotFinger::Busy() {
    engine::Input& input = engine::Runtime::Current().input();
    // One event a frame, so a press and its release never go out together.
    if (!script_.empty()) {
        input.Queue(script_.front());
        script_.pop_front();
        return true;
    }
    if (TapPendingButton()) return true;
    // Reached only with an empty script and no tap waiting, so a pause set along with a stroke
    // starts counting after its lift.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    return false;
}

void BotFinger::Press(engine::GameObject& button, int reactionFrames) {
    if (!button.GetComponent<engine::RectTransform>()) return;
    pendingButton_ = &button;
    reactionLeft_ = std::max(1, reactionFrames);
}

bool BotFinger::PressIfShown(const char* objectName, int reactionFrames) {
    engine::GameObject* button = ShownObject(objectName);
    if (!button || !button->GetComponent<engine::Button>()) return false;
    Press(*button, reactionFrames);
    return true;
}

bool BotFinger::PressOneOf(const engine::Ref<engine::GameObject>& panel, int reactionFrames) {
    if (!Shown(panel)) return false;
    std::vector<engine::GameObject*> choices;
    OpenChoices(panel->transform(), choices);
    if (choices.empty()) return false;
    Press(*choices[engine::Random::Range(0, static_cast<int>(choices.size()))], reactionFrames);
    return true;
}

void BotFinger::Queue(engine::PointerEvent::Type type, const engine::Vector2& position) {
    script_.push_back({type, position});
}

void BotFinger::Stroke(const engine::Vector2& step, int frames, int pauseFrames) {
    engine::Vector2 pointer{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
    // Starts half the travel back, so the stroke is centred: 50 frames of 9 pixels run from 225
    // before the middle to 225 past it.
    pointer -= step * (frames * 0.5f);
    Queue(engine::PointerEvent::Type::Down, pointer);
    for (int i = 0; i < frames; ++i) {
        pointer += step;
        Queue(engine::PointerEvent::Type::Move, pointer);
    }
    Queue(engine::PointerEvent::Type::Up, pointer);
    waitFrames_ = pauseFrames;
}

bool BotFinger::TapPendingButton() {
    if (!pendingButton_) return false;
    // Counts down before testing: a value of 1 taps on the next call, while 12 waits eleven calls
    // and taps on the twelfth.
    if (--reactionLeft_ > 0) return true;
    engine::GameObject& button = *pendingButton_;
    // Cleared before the checks, so a tap that fails them is dropped and the bot can plan afresh.
    pendingButton_ = {};
    // Gone, hidden or covered since it was aimed at: think again.
    auto* rect = button.GetComponent<engine::RectTransform>();
    if (!button.activeInHierarchy() || !rect || !Reachable(button)) return false;
    const engine::Vector2 centre = Centre(*rect);
    Queue(engine::PointerEvent::Type::Down, centre);
    Queue(engine::PointerEvent::Type::Up, centre);
    ++presses_;
    // The down goes out this frame, like any scripted change.
    engine::Runtime::Current().input().Queue(script_.front());
    script_.pop_front();
    return true;
}

engine::GameObject* BotFinger::ShownObject(const char* objectName) {
    engine::GameObject* o = engine::Runtime::Current().Find(objectName);
    return o && o->activeInHierarchy() ? o : nullptr;
}

bool BotFinger::Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}

void BotFinger::OpenChoices(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    for (engine::Transform* child : t.children()) {
        engine::GameObject& o = child->gameObject();
        // Skips the whole subtree, so buttons inside a lock overlay are not offered as choices.
        if (!o.activeInHierarchy() || o.name() == "Lock") continue;
        engine::Transform* lock = child->Find("Lock");
        const bool locked = lock && lock->gameObject().activeInHierarchy();
        if (o.GetComponent<engine::Button>() && !locked) out.push_back(&o);
        // Descends even below a locked entry; each button is judged by its own "Lock" child alone.
        OpenChoices(*child, out);
    }
}

bool BotFinger::Reachable(engine::GameObject& button) {
    auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const std::vector<engine::RaycastResult> hits = engine::EventSystem::current().RaycastAll(Centre(*rect));
    if (hits.empty()) return false;
    // The event system gives the tap to the first live button on the topmost hit or above it.
    for (engine::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent()) {
        for (engine::Button* b : t->gameObject().GetComponents<engine::Button>()) {
            if (b->isActiveAndEnabled()) return &t->gameObject() == &button;
        }
    }
    return false;
}

}  // namespace lather
