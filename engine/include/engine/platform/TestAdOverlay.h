#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Text;

// The full-screen picture of the built-in network's advert: "Test ad", how long until the reward
// is earned, and a close control. It sits above every canvas and takes every touch while it shows.
class TestAdOverlay : public Component {
public:
    // Builds the overlay's interface on a new object that survives scene loads.
    static TestAdOverlay* Create(std::function<void()> onClose);

    // Seconds still to watch for the reward; 0 or less: earned.
    void SetSecondsLeft(double seconds);
    // What the close control does (the overlay's own click listener calls it).
    void PressClose();
    // From now on the close control does nothing: the network that showed the ad is going.
    void Detach() { onClose_ = nullptr; }

    const std::string& statusText() const;

private:
    std::function<void()> onClose_;
    Ref<Text> status_;
    int shownSeconds_ = -1;
};

}  // namespace engine
