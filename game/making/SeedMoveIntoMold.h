#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The seeds go into the mold: the camera closes in, a swipe up opens the seed mold's cap, and the
// seed mold's clip presses the seeds into the main mold, following the player's downward drag while
// the clip hands it control.
class SeedMoveIntoMold : public engine::Component {
public:
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo<SeedMoveIntoMold>& type);

private:
    void CameraBack();

    bool cameraReached = false;
};

}  // namespace lather
