#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace lather {

// Shows one background picture, chosen at random when the scene starts.
class BackgroundChanger : public engine::Component {
public:
    std::vector<engine::SpritePtr> BG;
    engine::Ref<engine::Image> BgPanel;
    int GetRandomBG = 0;

    void Start() override;

    static void Describe(engine::TypeInfo<BackgroundChanger>& type);
};

}  // namespace lather
