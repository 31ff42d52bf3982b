#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/TestAdNetwork.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "game/GameSetup.h"
#include "game/audio/SoundManager.h"
#include "game/cutting/GameManager.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {

// The shipped scenes from content/ and the generated assets, on a fresh store in memory, with the
// built-in test ad network of headless runs (an advert loads in 1 s and pays after 5 s).
class ShippedScenesTest : public ::testing::Test {
protected:
    ShippedScenesTest() { installed = test::StartShippedGame(h); }
    ~ShippedScenesTest() override { engine::SetCurrentStore(nullptr); }

    // An object by its path from the scene's top level, active or not.

    engine::GameObject* Find(const std::string& path) { return test::FindPath(h.runtime(), path); }
    // Clicks the button at `path` as the pointer would; false when it is missing or would not click.
    bool Click(const std::string& path) {
        engine::GameObject* object = Find(path);
        engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->Click();
    }
    bool Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->activeInHierarchy();
    }
    engine::TestAdNetwork& network() { return *engine::DeviceServices::Of(h.runtime()).testAdNetwork(); }
    int Pulses() { return engine::DeviceServices::Of(h.runtime()).recordingHaptics()->pulses; }
    // The clip the sound effects channel played last.
    engine::AudioClipPtr LastEffect() {
        SoundManager* sound = SoundManager::instance.Get();
        return sound && sound->efxSource ? sound->efxSource->clip : nullptr;
    }

    testkit::Harness h;
    bool installed = false;
};

}  // namespace lather
