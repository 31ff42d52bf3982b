#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// A shader name plus its properties. Renderers share materials unless one asks for its own copy.
class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, std::string shaderName = "Standard")
        : name(std::move(materialName)), shader(std::move(shaderName)) {}

    std::string name;
    std::string shader = "Standard";
    bool transparent = false;
    int renderQueue = 2000;

    // "_Color" and "_MainTex" are the properties every shader reads. "Standard" also reads
    // "_Glossiness" (0 matte to 1 polished: a highlight from the light) and "_Cull" (0: both sides
    // drawn); "Unlit" shows the colour and texture as they are.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& c) { colors_[property] = c; }
    bool HasColor(const std::string& property) const { return colors_.count(property) > 0; }
    TexturePtr GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, TexturePtr t) { textures_[property] = std::move(t); }
    float GetFloat(const std::string& property, float fallback = 0) const;
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, float> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
