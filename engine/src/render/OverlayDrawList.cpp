/*
 * Collects overlay triangles into runs that share a texture. Only the last batch is extended, so
 * textures A, B, A make three batches and the drawing order survives.
 */
#include "engine/render/OverlayDrawList.h"

#include "engine/core/Runtime.h"

namespace engine {

void OverlayDrawList::AddTriangle(const TexturePtr& texture, const OverlayVertex& a, const OverlayVertex& b,
                                  const OverlayVertex& c) {
    if (batches_.empty() || batches_.back().texture != texture) batches_.push_back({texture, {}});
    auto& v = batches_.back().vertices;
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
}

void OverlayDrawList::AddQuad(const TexturePtr& texture, const OverlayVertex& bl, const OverlayVertex& br,
                              const OverlayVertex& tr, const OverlayVertex& tl) {
    // Both triangles share the bottom-left to top-right diagonal and keep the same winding.
    AddTriangle(texture, bl, br, tr);
    AddTriangle(texture, bl, tr, tl);
}

OverlayDrawList& OverlayDrawList::Current() {
    return Runtime::Current().Service<OverlayDrawList>();
}

}  // namespace engine
