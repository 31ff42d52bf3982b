#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/Button.h"

namespace lather {

// A lock overlay that one watched rewarded advert removes for good: its item's key `prefName`
// holds 1 from then on.
class RewardedButton : public engine::Component {
public:
    bool isItemUnlocked = false;
    std::string prefName;

    void OnEnable() override;

    void ShowRewardAd();
    void UnlockItem(const std::string& status);

    static void Describe(engine::TypeInfo<RewardedButton>& type);

private:
    engine::Ref<engine::Button> _itemButton;
    bool listening_ = false;
};

}  // namespace lather
