/*
 * Tints a UI mesh with a linear gradient between two colours. ModifyMesh multiplies each vertex's
 * colour by the gradient at its position, so the element's own colour still counts. No vertices
 * are added.
 */
#include "engine/ui/UIGradient.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace engine {

void UIGradient::Describe(TypeInfo<UIGradient>& t) {
    t.field("linearColor1", &UIGradient::linearColor1)
        .field("linearColor2", &UIGradient::linearColor2)
        .field("angle", &UIGradient::angle);
}

Color UIGradient::ColorAt(const Rect& rect, const Vector2& position) const {
    // The axis points from the second colour to the first: up at angle 0.
    const float radians = angle * kDeg2Rad;
    const Vector2 axis(-std::sin(radians), std::cos(radians));
    const Vector2 half = rect.size() * 0.5f;
    // The farthest the rectangle extends along the axis, so the outermost corners get the pure
    // colours at any angle. At angle 0 a height of 100 gives 50, and the top edge gets
    // linearColor1. A rectangle without size gets an even mix.
    const float reach = std::fabs(half.x * axis.x) + std::fabs(half.y * axis.y);
    const float along = reach > 0 ? glm::dot(position - rect.center(), axis) / reach : 0.0f;
    return glm::mix(linearColor2, linearColor1, Clamp01((along + 1.0f) * 0.5f));
}

void UIGradient::ModifyMesh(const Rect& rect, std::vector<UIVertex>& vertices) const {
    for (UIVertex& v : vertices) v.color *= ColorAt(rect, v.position);
}

}  // namespace engine
