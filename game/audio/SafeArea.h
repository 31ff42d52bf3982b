#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace lather {

// Fits its panel into the screen's safe area (notches, rounded corners, system bars).
class SafeArea : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;

    const engine::Rect& lastSafeArea() const { return LastSafeArea; }

    static void Describe(engine::TypeInfo<SafeArea>&) {}

private:
    void Refresh();
    engine::Rect GetSafeArea() const;
    void ApplySafeArea(const engine::Rect& r);

    engine::Ref<engine::RectTransform> Panel;
    engine::Rect LastSafeArea{0, 0, 0, 0};
};

}  // namespace lather
