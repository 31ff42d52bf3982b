#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "kerfline/Plane.h"
#include "kerfline/TextureRegion.h"

namespace Kerfline::Scene {

// The plane through a transform's world position, facing its world up direction.
void Compute(Plane& pl, const engine::Transform& trans);
void Compute(Plane& pl, const engine::GameObject& obj);

// A pixel rectangle of a texture (or of a material's main texture) in normalised coordinates,
// clamped to the texture. Without a texture the region is the whole texture.
TextureRegion GetTextureRegion(const engine::Texture& tex, int pixX, int pixY, int pixWidth, int pixHeight);
TextureRegion GetTextureRegion(const engine::Material& mat, int pixX, int pixY, int pixWidth, int pixHeight);

}  // namespace Kerfline::Scene
