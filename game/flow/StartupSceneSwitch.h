#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

// On the start-up scene: once the managers that outlive scene loads are made, moves on to the scene
// at build index 1 after `delaySeconds` (if the build has more than one scene).
class StartupSceneSwitch : public engine::Component {
public:
    float delaySeconds = 0.5f;

    void Start() override;

    static void Describe(engine::TypeInfo<StartupSceneSwitch>& type) {
        type.field("delaySeconds", &StartupSceneSwitch::delaySeconds);
    }

private:
    engine::Routine SwitchLater();
};

}  // namespace lather
