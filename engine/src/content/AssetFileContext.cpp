#include "AssetFileContext.h"

namespace engine {

void AssetFileContext::Problem(const std::string& message) {
    if (!error_.empty()) return;
    std::string field = fieldPath();
    // The file itself is the top level: "curves[0]", not ".curves[0]".
    if (!field.empty() && field[0] == '.') field.erase(0, 1);
    error_ = field.empty() ? message : field + ": " + message;
}

void AssetFileContext::Reference(const nlohmann::json&, std::function<std::string(GameObject&)>) {
    Problem("an asset file has no objects to refer to");
}

}  // namespace engine
