#include "game/flow/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/audio/SoundManager.h"

#include <chrono>

namespace lather {

void UIManager::Awake() {
    if (!instance) {
        instance = this;
    } else if (instance.Get() != this) {
        engine::Destroy(&gameObject());
    }
}

namespace {

// Not tied to the menu object: like a task, each press's load comes even after the menu is gone.
engine::Routine PlayAndLoad() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySeparate(sound->PlayButton, false);
    else engine::Log::Error("UIManager: there is no SoundManager to play the button sound");
    co_await engine::Delay{std::chrono::milliseconds(UIManager::kPlayDelayMilliseconds)};
    engine::SceneManager::LoadScene(UIManager::kPlayScene);
}

}  // namespace

void UIManager::PlayButtonPressed() { engine::Runtime::Current().StartRoutine(PlayAndLoad(), nullptr); }

void UIManager::CloseButtonClicked() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySeparate(sound->CloseButton, false);
    else engine::Log::Error("UIManager: there is no SoundManager to play the close sound");
}

void UIManager::Describe(engine::TypeInfo<UIManager>& type) {
    type.method("PlayButtonPressed", &UIManager::PlayButtonPressed)
        .method("CloseButtonClicked", &UIManager::CloseButtonClicked);
}

}  // namespace lather
