#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/Text.h"

namespace lather {

// The strip at the top of every play scene: coins, "Level " and the number, the settings and home
// buttons. It applies the saved settings when its scene starts.
class getTopBarInfo : public engine::Component {
public:
    static inline engine::Ref<getTopBarInfo> Instance;

    engine::Ref<engine::Text> Coins;
    engine::Ref<engine::Text> level;
    int coinsNum = 0;
    int levelNum = 0;

    // Where the bar goes when a level ends: far off the left of the screen.
    static constexpr float kOffScreenX = -5874.0f;

    void Awake() override;
    void Start() override;

    void SettingsControllerActiveCheck();
    void PlaySettingButtonSound();
    void Home();
    void MoveToUnknownLocation();
    // A balance changed by the scene (a purchase, a claim): the bar shows it and counts on from it.
    void ShowCoins(int balance);

    static void Describe(engine::TypeInfo<getTopBarInfo>& type);
};

}  // namespace lather
