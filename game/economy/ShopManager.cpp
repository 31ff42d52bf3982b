/*
 * Switches the shop between categories when a tab is pressed. CatergorySelections first checks its
 * lists, then resets every listed tab and panel to the inactive look, and only then shows the
 * chosen panel and lights the pressed tab. The panel comes from the number passed in, but the tab
 * to light comes from the event system, so the button's number and its place on screen have to
 * agree.
 */
#include "game/economy/ShopManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

namespace lather {

// The first instance to wake keeps the role; a later one does not replace it while it exists.
void ShopManager::Awake() {
    if (!Instance) Instance = this;
}

// The grey icons and panels must cover every category, as the loops below walk them all. The
// coloured icons need only reach the chosen one: with 4 categories but 3 coloured icons, 0 to 2
// work and 3 is refused.
void ShopManager::CatergorySelections(int CatergoryNumber) {
    const int count = static_cast<int>(CatergoriesIcons.size());
    // Every per-category list is read at the same indices: a short one stops the step before anything
    // changes.
    if (CatergoriesNonActiveIconsImages.size() < CatergoriesIcons.size() ||
        CatergoreisPanels.size() < CatergoriesIcons.size() || CatergoryNumber < 0 ||
        CatergoryNumber >= count ||
        CatergoryNumber >= static_cast<int>(CatergoriesActiveIconsImages.size())) {
        engine::Log::Error(
            "ShopManager on '{}': category {} is beyond its lists (icons {}, grey icons {}, coloured icons "
            "{}, panels {})",
            name(), CatergoryNumber, count, CatergoriesNonActiveIconsImages.size(),
            CatergoriesActiveIconsImages.size(), CatergoreisPanels.size());
        return;
    }
    // This list is walked by its own length, so it is not part of the check above.
    for (const engine::Ref<engine::Image>& background : CatergoriesIconsBGIcons) {
        if (engine::Image* image = background.Get()) image->sprite = CatergoryNonActiveSprite;
    }
    for (int i = 0; i < count; ++i) {
        if (engine::Image* icon = CatergoriesIcons[i].Get())
            icon->sprite = CatergoriesNonActiveIconsImages[i];
    }
    for (int i = 0; i < count; ++i) {
        if (engine::GameObject* panel = CatergoreisPanels[i].Get()) panel->SetActive(false);
    }
    // Must follow the loop that hides the panels, which would otherwise hide this one as well.
    if (engine::GameObject* panel = CatergoreisPanels[CatergoryNumber].Get()) panel->SetActive(true);
    engine::GameObject* tab = engine::EventSystem::current().currentSelectedGameObject();
    // By now the panel has already switched; without a pressed tab, only the lighting up is left
    // out.
    if (!tab) {
        engine::Log::Error("ShopManager on '{}': CatergorySelections was not called from a pressed tab",
                           name());
        return;
    }
    // The icon to colour is found through the pressed tab's first child, not through
    // CatergoriesIcons. A tab without a child or Image there still gets its background.
    engine::Transform* first = tab->transform().childCount() > 0 ? tab->transform().GetChild(0) : nullptr;
    if (auto* icon = first ? first->gameObject().GetComponent<engine::Image>() : nullptr) {
        icon->sprite = CatergoriesActiveIconsImages[CatergoryNumber];
    }
    if (auto* background = tab->GetComponent<engine::Image>()) background->sprite = CatergoryActiveSprite;
}

void ShopManager::Describe(engine::TypeInfo<ShopManager>& type) {
    type.field("CatergoreisPanels", &ShopManager::CatergoreisPanels)
        .field("CatergoriesActiveIconsImages", &ShopManager::CatergoriesActiveIconsImages)
        .field("CatergoriesNonActiveIconsImages", &ShopManager::CatergoriesNonActiveIconsImages)
        .field("CatergoriesIconsBGIcons", &ShopManager::CatergoriesIconsBGIcons)
        .field("CatergoriesIcons", &ShopManager::CatergoriesIcons)
        .field("CatergoryActiveSprite", &ShopManager::CatergoryActiveSprite)
        .field("CatergoryNonActiveSprite", &ShopManager::CatergoryNonActiveSprite)
        .field("ActiveButton", &ShopManager::ActiveButton)
        .field("InActiceButton", &ShopManager::InActiceButton)
        .method("CatergorySelections", &ShopManager::CatergorySelections);
}

}  // namespace lather
