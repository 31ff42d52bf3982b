#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace engine {

// What the built-in ad network shows while an interactive advert plays: how long until the reward,
// and a close control. The interface module draws it (TestAdOverlay) and hands its maker over
// with the engine's types; the network knows only this much of it.
class AdOverlay : public Component {
public:
    // Seconds still to watch for the reward; 0 or less: earned.
    virtual void SetSecondsLeft(double seconds) = 0;
    // From now on the close control does nothing: the network that showed the ad is going.
    virtual void Detach() = 0;
};

// Builds an overlay on a new object that survives scene loads; `onClose` is what its close control does.
using AdOverlayMaker = std::function<AdOverlay*(std::function<void()> onClose)>;
void SetAdOverlayMaker(AdOverlayMaker maker);

}  // namespace engine
