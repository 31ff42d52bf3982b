#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A two-colour linear gradient over the element's graphic on the same object: the first colour at
// the top, the second at the bottom (for `angle` 0; the axis turns counter-clockwise with it). The
// gradient multiplies the graphic's vertex colours.
class UIGradient : public Component {
public:
    Color linearColor1{1, 1, 1, 1};
    Color linearColor2{0, 0, 0, 1};
    // Degrees.
    float angle = 0.0f;

    static void Describe(TypeInfo<UIGradient>& t);

    // The gradient's colour at a point of `rect` (local space).
    Color ColorAt(const Rect& rect, const Vector2& position) const;
    void ModifyMesh(const Rect& rect, std::vector<UIVertex>& vertices) const;
};

}  // namespace engine
