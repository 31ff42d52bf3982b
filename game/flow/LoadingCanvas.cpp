/*
 * Drives a timed loading bar with a tween: loadValue climbs to 1, each update copies it to the
 * bar's image, and completion shows the reward and menu objects and hides the panel. The duration
 * is fixed by kFillSeconds and does not follow the preloading.
 */
#include "game/flow/LoadingCanvas.h"

#include "engine/content/ScenePreloader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace lather {

void LoadingCanvas::StartLoading() {
    // While the bar fills, the other scenes get their assets decoded.
    engine::ScenePreloader::Of(engine::Runtime::Current()).Start();
    engine::GameObject* bar = fillbar.Get();
    engine::Image* image = bar ? bar->GetComponent<engine::Image>() : nullptr;
    if (!image) {
        engine::Log::Error("LoadingCanvas on '{}': fillbar is not set or has no Image", name());
        return;
    }
    // The tween starts from the fill the image has now. A bar at 0.25 would cover the remaining
    // 0.75 in the same three seconds.
    loadValue = image->fillAmount;
    // The callbacks run on later frames, so they hold a reference that they test each time, not a
    // plain pointer.
    engine::Ref<engine::Image> imageRef(image);
    engine::DOValue(
        loadValue, 1.0f, kFillSeconds, [this](float v) { loadValue = v; }, this)
        .SetEase(engine::Ease::Linear)
        .OnUpdate([this, imageRef] {
            if (engine::Image* i = imageRef.Get()) i->fillAmount = loadValue;
        })
        .OnComplete([this, imageRef] {
            // Emptied for the next showing, because StartLoading begins from whatever fill it
            // finds.
            if (engine::Image* i = imageRef.Get()) i->fillAmount = 0;
            if (engine::GameObject* reward = DailyReward.Get()) reward->SetActive(true);
            if (engine::GameObject* animation = MainMenuAnimation.Get()) animation->SetActive(true);
            if (engine::GameObject* panel = loadingpanel.Get()) panel->SetActive(false);
        });
}

void LoadingCanvas::Describe(engine::TypeInfo<LoadingCanvas>& type) {
    type.field("loadingpanel", &LoadingCanvas::loadingpanel)
        .field("fillbar", &LoadingCanvas::fillbar)
        .field("DailyReward", &LoadingCanvas::DailyReward)
        .field("MainMenuAnimation", &LoadingCanvas::MainMenuAnimation)
        .method("StartLoading", &LoadingCanvas::StartLoading);
}

}  // namespace lather
