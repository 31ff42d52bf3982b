#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The methods that the animation clips of the making, filling and peeling scenes call by name as
// events. It holds no state: each event acts on the registered controllers of its scene.
class AnimatorEvents : public engine::Component {
public:
    // The seed clip hands its play head to the player's drag.
    void AnimSpeedZero();
    // The seed clip takes its play head back and the cap closes.
    void AnimSpeed();
    // The seeds are in: the mold's next activity.
    void JoinMeshActivation();
    // The joined soap is on its way: the exit panel a second later.
    void SwitchSceneToMakingCutScene();
    // The filled soap is on its way: the exit panel at once.
    void SceneTransition();
    void MoveCurrentMoldAway();
    // The current peeling layer is off: its scrape stops and the soap moves on to the next layer.
    void Peelcomplete();

    static void Describe(engine::TypeInfo<AnimatorEvents>& type);

private:
    engine::Routine ShowMakingTransition();
};

// Shows an exit panel and starts its tween animation, whose end loads the next scene.
void PlayTransitionPanel(engine::GameObject* panel, const char* owner);

}  // namespace lather
