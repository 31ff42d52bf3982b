#pragma once

#include <string>

#include "engine/content/ReadContext.h"

namespace engine {

// Reads an asset file on its own (a .anim.json, a .material.json, a .sprite.json): its first problem
// becomes the asset's error, "<field>: <what is wrong>".
class AssetFileContext : public ReadContext {
public:
    explicit AssetFileContext(AssetDatabase& assets) : assets_(assets) {}

    AssetDatabase& assets() override { return assets_; }
    void Problem(const std::string& message) override;
    // An asset file stands alone: it has no objects to refer to.
    void Reference(const nlohmann::json& value, std::function<std::string(GameObject&)> assign) override;

    const std::string& error() const { return error_; }

private:
    AssetDatabase& assets_;
    std::string error_;
};

}  // namespace engine
