#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The main menu's loading overlay: fills its bar in 3 s every time it is shown, then reveals the
// daily reward panel and the menu animation and hides itself.
class LoadingCanvas : public engine::Component {
public:
    static constexpr float kFillSeconds = 3.0f;

    engine::Ref<engine::GameObject> loadingpanel;
    engine::Ref<engine::GameObject> fillbar;
    engine::Ref<engine::GameObject> DailyReward;
    engine::Ref<engine::GameObject> MainMenuAnimation;

    void OnEnable() override { StartLoading(); }
    void StartLoading();

    float loadValueNow() const { return loadValue; }

    static void Describe(engine::TypeInfo<LoadingCanvas>& type);

private:
    float loadValue = 0;
};

}  // namespace lather
