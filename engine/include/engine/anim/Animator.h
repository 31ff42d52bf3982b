#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace engine {

// A named state of an animator: the clip it plays and how fast, relative to the animator's speed.
struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;
    float speed = 1;
};

// Plays one clip at a time on its object and the objects below it. Play("state") starts a state
// from its beginning; `speed` scales the play head (0 pauses it, 1 plays). While the component is
// enabled and its object active, the animation phase of each frame moves the play head, applies the
// clip, and raises the clip's events that the play head passed: each event calls the method of that
// name on every component of this object that has one, once per pass through the clip.
class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    // The state played when the animator is first enabled; empty: the first state.
    std::string defaultState;
    float speed = 1;

    void Play(const std::string& stateName);
    void SetSpeed(float s) { speed = s; }
    // The state being played, or nullptr.
    const AnimatorState* currentState() const;
    bool IsPlaying(const std::string& stateName) const;
    // Seconds into the current state's clip.
    float stateTime() const { return time_; }
    // True once a clip that does not loop has reached its end.
    bool finished() const { return finished_; }

    // Moves the play head by deltaTime * speed and applies the clip (the animation phase calls it).
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Animator>& t);

private:
    void RaiseEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    void Raise(const AnimationEvent& event);

    int current_ = -1;
    unsigned plays_ = 0;  // counts Play calls, so event handlers that switch states end a pass
    float time_ = 0;
    bool fresh_ = false;  // the state just started: events at its first moment are still due
    bool finished_ = false;
};

}  // namespace engine
