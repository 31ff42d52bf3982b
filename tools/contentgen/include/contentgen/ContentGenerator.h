#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "contentgen/ContentWriter.h"
#include "contentgen/ModelAsset.h"

namespace lather::contentgen {

// Generates every asset of the game into the writer's folder. Each stage validates what it makes
// (no clipping, closed meshes, no soap vertex on a cutting plane) and fails with a message naming the
// asset and the fault.
class ContentGenerator {
public:
    ContentGenerator(ContentWriter& writer, std::ostream& log) : writer_(writer), log_(log) {}

    bool Run();
    const std::string& Error() const { return error_; }

    bool WriteSounds();
    // Builds and checks every mesh, writes it as glTF and its materials as JSON.
    bool WriteMeshes();
    bool WriteTextures();
    // Interface sprites, and icons rendered from the knives, items, soaps and molds.
    bool WriteSprites();

    // Every texture a material names was generated in this run.
    bool CheckReferences();

private:
    bool Fail(const std::string& message);
    bool WriteMaterials(const ModelAsset& model, nlohmann::json& entry);

    std::vector<ModelAsset> models_;
    std::vector<std::pair<std::string, std::string>> textureReferences_;  // material file, texture path

    ContentWriter& writer_;
    std::ostream& log_;
    std::string error_;
};

}  // namespace lather::contentgen
