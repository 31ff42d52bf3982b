#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

// The methods that the animation clips of the making, filling and peeling scenes call by name as
// events. It holds no state: each event acts on the registered controllers of its scene.
class AnimatorEvents : public engine::Component {
public:
    // The current peeling layer is off: its scrape stops and the soap moves on to the next layer.
    void Peelcomplete();

    static void Describe(engine::TypeInfo<AnimatorEvents>& type);
};

}  // namespace lather
