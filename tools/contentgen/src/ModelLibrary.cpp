/*
 * Has the model groups built into the caller's list in a fixed order; only the soaps report
 * failure, which ends the build early.
 */
#include "contentgen/ModelLibrary.h"

#include "contentgen/PropLibrary.h"
#include "contentgen/SoapLibrary.h"

namespace lather::contentgen {

bool BuildModels(std::vector<ModelAsset>& out, std::string& error) {
    if (!BuildSoaps(out, error)) return false;
    BuildKnives(out);
    BuildItems(out);
    BuildMaking(out);
    BuildPeeling(out);
    BuildScenery(out);
    return true;
}

}  // namespace lather::contentgen
