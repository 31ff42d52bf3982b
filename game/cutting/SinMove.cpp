/*
 * Places the element each frame at its starting position plus a sine offset.
 */
#include "game/cutting/SinMove.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void SinMove::Start() {
    rt = GetComponent<engine::RectTransform>();
    if (!rt) {
        engine::Log::Error("SinMove on '{}': the object has no RectTransform to move", name());
        return;
    }
    initialPos = rt->anchoredPosition;
}

void SinMove::Update() {
    engine::RectTransform* rect = rt.Get();
    if (!rect) return;
    // With frequency 2 and offset 0.5, the sibling at index 2 has a phase of 2 + 1 = 3 radians
    // after one second, a sine of about 0.14.
    const float s = std::sin(frequency * engine::Time::time() +
                             offset * static_cast<float>(transform().GetSiblingIndex()));
    // Computed from the stored start, not the current position, so no drift builds up.
    rect->anchoredPosition = initialPos + magnitude * s;
}

void SinMove::Describe(engine::TypeInfo<SinMove>& type) {
    type.field("magnitude", &SinMove::magnitude)
        .field("frequency", &SinMove::frequency)
        .field("offset", &SinMove::offset);
}

}  // namespace lather
