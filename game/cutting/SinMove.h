#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace lather {

// Bobs an interface element along a sine wave; siblings are a phase step apart, so a row of them
// moves as a travelling wave.
class SinMove : public engine::Component {
public:
    // Amplitude in anchored-position units.
    engine::Vector2 magnitude{0};
    // Radians per second.
    float frequency = 1;
    // Radians of phase per sibling index.
    float offset = 0;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo<SinMove>& type);

private:
    engine::Vector2 initialPos{0};
    engine::Ref<engine::RectTransform> rt;
};

}  // namespace lather
