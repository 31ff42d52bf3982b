#pragma once

#include <string>
#include <vector>

#include "contentgen/ModelAsset.h"
#include "contentgen/SoapBuilder.h"

namespace lather::contentgen {

// The soap block designs: the cutting scene's soaps, the bonus level's and the menu's.
std::vector<SoapDesign> SoapDesigns();

// Builds every soap; false with `error` naming the soap when one cannot be laid out.
bool BuildSoaps(std::vector<ModelAsset>& out, std::string& error);

// The material slots of a soap: its surface and its cut face.
std::vector<MaterialSlot> SoapMaterials(const glm::vec4& surface, const glm::vec4& inner);

}  // namespace lather::contentgen
