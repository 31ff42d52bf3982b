#include "contentgen/ModelLibrary.h"

#include "contentgen/SoapLibrary.h"

namespace lather::contentgen {

bool BuildModels(std::vector<ModelAsset>& out, std::string& error) {
    return BuildSoaps(out, error);
}

}  // namespace lather::contentgen
