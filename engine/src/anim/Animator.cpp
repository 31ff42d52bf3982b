/*
 * Plays one state at a time on a game object: starting a state rewinds its clip, and each advance
 * moves the time, poses the object and calls the events passed on the way. Event handlers run in
 * the middle of an advance and may start another state, so every start raises `plays_`, and the
 * running code compares it with the value it began with to know when to stop.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Animator::OnEnable() {
    // A state already chosen is kept, so enabling again resumes it at its old time.
    if (current_ < 0 && !states.empty()) {
        if (defaultState.empty()) {
            current_ = 0;
            ++plays_;
            time_ = 0;
            fresh_ = true;
            finished_ = false;
        } else {
            Play(defaultState);
        }
    }
    if (Runtime::HasCurrent()) AnimationSystem::Current().Add(*this);
}

void Animator::OnDisable() {
    if (!Runtime::HasCurrent()) return;
    if (auto* system = Runtime::Current().GetSystem<AnimationSystem>()) system->Remove(*this);
}

// The first state of that name wins, and playing the current state restarts it. An unknown name
// leaves the current state running.
void Animator::Play(const std::string& stateName) {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name != stateName) continue;
        current_ = static_cast<int>(i);
        ++plays_;
        time_ = 0;
        fresh_ = true;
        finished_ = false;
        return;
    }
    Log::Error("Animator on '{}' has no state '{}'", name(), stateName);
}

// Points into `states`, so it is good only until that list changes.
const AnimatorState* Animator::currentState() const {
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<std::size_t>(current_)];
}

bool Animator::IsPlaying(const std::string& stateName) const {
    const AnimatorState* state = currentState();
    return state && state->name == stateName && !finished_;
}

void Animator::Advance(float deltaTime) {
    const AnimatorState* state = currentState();
    if (!state || !state->clip || finished_) return;
    // Keep the clip alive while its events run: a handler may replace the state list.
    const AnimationClipPtr clip = state->clip;
    const unsigned playing = plays_;
    const float step = deltaTime * speed * state->speed;
    // A fresh state goes on even with a zero step, so that its first pose and its events at the
    // start are not lost.
    if (step <= 0 && !fresh_) return;  // paused (speeds below 0 pause as well)
    const float length = clip->length;
    const float from = time_;
    float to = from + (step > 0 ? step : 0);
    const bool includeFrom = fresh_;
    fresh_ = false;

    // A looping clip of zero length ends here too, since the loop below would never use up its
    // time.
    if (!clip->loop || length <= 0) {
        if (to >= length) {
            to = length;
            finished_ = true;
        }
        time_ = to;
        clip->Sample(gameObject(), time_);
        RaiseEvents(*clip, from, to, includeFrom);
        return;
    }
    // A looping clip: each pass through it raises its events once, however long the frame was.
    float passStart = from;
    bool firstPass = includeFrom;
    // With length 1, from 0.75 and a step of 1.5, `to` is 2.25: events run for 0.75 to 1, 0 to 1,
    // then 0 to 0.25.
    while (to >= length) {
        time_ = 0;
        RaiseEvents(*clip, passStart, length, firstPass);
        if (plays_ != playing || isDestroyed()) return;
        to -= length;
        passStart = 0;
        firstPass = true;
    }
    time_ = to;
    clip->Sample(gameObject(), time_);
    RaiseEvents(*clip, passStart, to, firstPass);
}

void Animator::RaiseEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    const unsigned playing = plays_;
    for (const AnimationEvent& event : clip.events) {
        // The start is left out because the last advance raised it: an event at 0.5 fires on 0.4
        // to 0.5, not on 0.5 to 0.6.
        const bool due = event.time <= to && (event.time > from || (includeFrom && event.time >= from));
        if (!due) continue;
        Raise(event);
        // A handler that plays another state, restarts this one or destroys the object ends this pass.
        if (plays_ != playing || isDestroyed() || gameObject().isDestroyed()) return;
    }
}

void Animator::Raise(const AnimationEvent& event) {
    const TypeRegistry& registry = TypeRegistry::Get();
    // Receivers are gathered before any is called, as a handler may change the component list; one
    // destroyed meanwhile is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components()) {
        if (c->isDestroyed()) continue;
        const ComponentType* type = registry.Find(std::type_index(typeid(*c)));
        if (type && type->FindMethod(event.functionName)) receivers.emplace_back(c.get());
    }
    if (receivers.empty()) {
        Log::Warning("Animation event '{}' on '{}' has no receiver", event.functionName, name());
        return;
    }
    for (const auto& ref : receivers) {
        if (Component* c = ref.Get()) registry.Invoke(*c, event.functionName, event.argument);
    }
}

void Animator::Describe(TypeInfo<Animator>& t) {
    t.field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState)
        .field("speed", &Animator::speed)
        .method("Play", &Animator::Play)
        .method("SetSpeed", &Animator::SetSpeed);
}

}  // namespace engine
