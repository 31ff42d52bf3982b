#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace engine {

// Starts the scene preloader when its object comes into play: a splash or loading screen set in
// content gets the game's other scenes ready while it shows.
class ScenePreloading : public Component {
public:
    void OnEnable() override;

    static void Describe(TypeInfo<ScenePreloading>&) {}
};

}  // namespace engine
