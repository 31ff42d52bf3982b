/*
 * Gives graphics their rectangle, adding one if the object has none, and a helper for building
 * quads.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    return rt ? *rt : *gameObject().AddComponent<RectTransform>();
}

void Graphic::AddQuad(std::vector<UIVertex>& out, const UIVertex& bl, const UIVertex& br, const UIVertex& tr,
                      const UIVertex& tl) {
    // Two triangles sharing the diagonal from bl to tr, both counter-clockwise with y up.
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

}  // namespace engine
