#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "contentgen/Mesh.h"

namespace lather::contentgen {

struct MaterialSlot {
    MaterialSlot() = default;
    MaterialSlot(std::string slotName, const glm::vec4& slotColor, float slotRoughness, float slotMetallic,
                 std::string slotTexture = "")
        : name(std::move(slotName)),
          color(slotColor),
          roughness(slotRoughness),
          metallic(slotMetallic),
          texture(std::move(slotTexture)) {}

    std::string name;
    glm::vec4 color{1.0f};
    float roughness = 0.6f;
    float metallic = 0.0f;
    std::string texture;  // "_MainTex", relative to the generated folder; empty for none
};

// Writes one mesh as a binary glTF 2.0 file (.glb: the JSON, then the buffer as bytes). Every
// sub-mesh is a primitive of the one mesh with its own material index; the primitives share one set
// of vertex accessors (POSITION, NORMAL, TANGENT, TEXCOORD_0) and have UNSIGNED_INT indices. Blend
// shapes are morph targets (POSITION and NORMAL deltas) named in mesh.extras.targetNames.
// TEXCOORD_0 follows glTF: (0, 0) is the top-left corner of the image.
class GltfWriter {
public:
    static std::vector<uint8_t> Write(const std::string& name, const Mesh& mesh,
                                      const std::vector<MaterialSlot>& materials);
};

// For glTF files written by hand (tests, benchmarks) that embed their buffer as a data URI.
std::string Base64Encode(const std::vector<uint8_t>& bytes);

}  // namespace lather::contentgen
