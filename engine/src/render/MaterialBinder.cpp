/*
 * Translates materials into the lit program's uniforms, texture and culling, skipping what is
 * already set. Begin starts a run of Set calls, and a pass that used another program calls Resume
 * before the next Set.
 */
#include "render/MaterialBinder.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Material.h"

namespace engine {

void MaterialBinder::Begin(bool softLook) {
    glEnable(GL_CULL_FACE);
    cullState_ = 1;
    glUseProgram(lit_.id);
    glActiveTexture(GL_TEXTURE0);
    bound_ = nullptr;
    textures_.ForgetBinding();
    softLook_ = softLook;
}

void MaterialBinder::Set(const Material* material) {
    // Null is never skipped, since a null bound_ also means that nothing is known to be set.
    if (material == bound_ && material) return;
    bound_ = material;
    const Color color = material ? material->color() : Color(1, 0, 1, 1);
    glUniform4fv(lit_.color, 1, glm::value_ptr(color));
    const bool lit = !material || material->shader != "Unlit";
    glUniform1f(lit_.lit, lit ? 1.0f : 0.0f);
    glUniform1f(lit_.glossiness, lit && material ? Clamp01(material->GetFloat("_Glossiness", 0.0f)) : 0.0f);
    // Under the soft look, non-metals wrap the light (a material may say how much).
    const float metallic = material ? Clamp01(material->GetFloat("_Metallic", 0.0f)) : 0.0f;
    // A plain material with metallic 0.4 wraps by 0.35 * 0.6 = 0.21 under the soft look.
    const float wrap =
        material ? material->GetFloat("_Wrap", softLook_ ? 0.35f * (1.0f - metallic) : 0.0f) : 0.0f;
    glUniform1f(lit_.wrap, lit ? std::clamp(wrap, 0.0f, 1.0f) : 0.0f);
    textures_.Bind(material ? textures_.TextureFor(material->mainTexture()) : textures_.white());
    SetCulling(!material || material->GetFloat("_Cull", 2.0f) != 0.0f);
}

void MaterialBinder::Resume() {
    if (cullState_) glEnable(GL_CULL_FACE);
    glUseProgram(lit_.id);
    // Forgetting the material makes the next Set send all its values again, even for the same one.
    bound_ = nullptr;
    textures_.ForgetBinding();
    glActiveTexture(GL_TEXTURE0);
}

void MaterialBinder::SetCulling(bool cull) {
    if (static_cast<int>(cull) == cullState_) return;
    if (cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    cullState_ = cull ? 1 : 0;
}

}  // namespace engine
