#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace lather {

// The shop's row of category tabs: the pressed tab shows its category's panel and lights up, the
// others go grey.
class ShopManager : public engine::Component {
public:
    static inline engine::Ref<ShopManager> Instance;

    std::vector<engine::Ref<engine::GameObject>> CatergoreisPanels;
    std::vector<engine::SpritePtr> CatergoriesActiveIconsImages;
    std::vector<engine::SpritePtr> CatergoriesNonActiveIconsImages;
    std::vector<engine::Ref<engine::Image>> CatergoriesIconsBGIcons;
    std::vector<engine::Ref<engine::Image>> CatergoriesIcons;
    engine::SpritePtr CatergoryActiveSprite;
    engine::SpritePtr CatergoryNonActiveSprite;
    engine::SpritePtr ActiveButton;
    engine::SpritePtr InActiceButton;

    void Awake() override;

    void CatergorySelections(int CatergoryNumber);

    static void Describe(engine::TypeInfo<ShopManager>& type);
};

}  // namespace lather
