#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// Plays one named clip of the game's sound manager on the effects channel, for buttons set in content
// (a binding cannot point at the manager itself: the one that survives scene loads lives elsewhere).
class ButtonSound : public engine::Component {
public:
    std::string clipName = "SelectionSound";

    void Play();

    static void Describe(engine::TypeInfo<ButtonSound>& type);
};

}  // namespace lather
