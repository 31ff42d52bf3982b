#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/platform/AdOverlay.h"

namespace engine {

class Text;

// The full-screen picture of the built-in network's advert: "Test ad", how long until the reward
// is earned, and a close control. It sits above every canvas and takes every touch while it shows.
class TestAdOverlay : public AdOverlay {
public:
    // Builds the overlay's interface on a new object that survives scene loads.
    static TestAdOverlay* Create(std::function<void()> onClose);

    void SetSecondsLeft(double seconds) override;
    // What the close control does (the overlay's own click listener calls it).
    void PressClose();
    void Detach() override { onClose_ = nullptr; }

    const std::string& statusText() const;

private:
    std::function<void()> onClose_;
    Ref<Text> status_;
    int shownSeconds_ = -1;
};

}  // namespace engine
