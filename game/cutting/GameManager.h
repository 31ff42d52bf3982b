#pragma once

namespace lather {

// Counters that live for the whole run: 0 at launch, kept across scene loads, never saved.
class GameManager {
public:
    // Alternation of the next-scene rule; only SoapCuttingController::MoveToNextScene uses it.
    static inline int sceneswitch = 0;
    // Knife choices made since launch.
    static inline int KnifeSelection = 0;
};

}  // namespace lather
