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
    } else if (instance.get() != this) {
        engine::Destroy(&gameObject());
    }
}

void UIManager::PlayButtonPressed() { StartCoroutine(Play()); }

engine::Routine UIManager::Play() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySeparate(sound->PlayButton, false);
    else engine::Log::Error("UIManager: there is no SoundManager to play the button sound");
    co_await engine::Delay{std::chrono::milliseconds(kPlayDelayMilliseconds)};
    engine::SceneManager::LoadScene(kPlayScene);
}

void UIManager::CloseButtonClicked() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySeparate(sound->CloseButton, false);
    else engine::Log::Error("UIManager: there is no SoundManager to play the close sound");
}

void UIManager::Describe(engine::TypeInfo<UIManager>& type) {
    type.method("PlayButtonPressed", &UIManager::PlayButtonPressed)
        .method("CloseButtonClicked", &UIManager::CloseButtonClicked);
}

}  // namespace lather
