#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace lather::DailyRewardSystem {

// One day on the calendar: its amount, its lock and its claim mark. Whichever button is pressed,
// the calendar pays the next reward in order.
class RewardItemButton : public engine::Component {
public:
    engine::Ref<engine::Text> amount;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> Lock;
    // Holds an image that shows ClaimImage once the day is collected.
    engine::Ref<engine::GameObject> claim;
    engine::SpritePtr ClaimImage;

    void OnClaimItem();
    void SetAmount(int itemAmount);
    void ActivateItemButton();
    // Drawn as usual but no longer clickable.
    void ItemAlreadyCollected();

    static void Describe(engine::TypeInfo<RewardItemButton>& type);
};

}  // namespace lather::DailyRewardSystem
