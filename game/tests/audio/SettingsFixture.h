/*
 * Common ground for the audio tests. The constructor prepares the game types and an empty store,
 * MakeManagers builds the managers on demand, and the small readers report mixer levels, haptic
 * pulses and opened links. Tests that need saved settings write them between construction and the
 * first step.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DeviceServices.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationManager.h"
#include "testkit/Harness.h"

namespace lather {

// A game with its persistent managers (sound with the game's three exposed parameters, haptics)
// on a fresh store in memory, and a recording haptics backend.
class ManagersTest : public ::testing::Test {
protected:
    // The harness member is constructed before this body runs, so registration already has it to
    // work with.
    ManagersTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
    }
    // This body runs before the members are destroyed, so the store is dropped while the harness
    // still exists.
    ~ManagersTest() override { engine::SetCurrentStore(nullptr); }

    // Makes the managers' object; call from a test before stepping.
    void MakeManagers() {
        engine::GameObject* managers = engine::CreateObject("Managers");
        sound = managers->AddComponent<SoundManager>();
        // Gives each source its own child object, so the channels live and move with the managers'
        // object.
        auto channel = [&](const char* channelName) {
            engine::GameObject* o = engine::CreateObject(channelName, &managers->transform());
            return o->AddComponent<engine::AudioSource>();
        };
        sound->efxSource = channel("Effects");
        sound->BackgroundmusicSource = channel("Music");
        sound->SeparateSource = channel("Separate");
        engine::AudioMixerDescription mixer;
        mixer.name = "GameMixer";
        // The last string in a row is the name that GetFloat and SetFloat take, which can differ
        // from the group's: the "Effects" group answers to "Sound".
        mixer.groups = {
            {"Effects", "", 0, "Sound"}, {"Separate", "", 0, "SeparateSource"}, {"Music", "", 0, "Music"}};
        sound->audioMixer = engine::AudioMixer::Create(mixer).mixer;
        vibration = managers->AddComponent<VibrationManager>();
    }

    // Needs MakeManagers first, since sound is null until then. The odd starting value makes a
    // failed read stand out in the caller's comparison.
    float Parameter(const char* parameter) const {
        float value = 1234;
        EXPECT_TRUE(sound->audioMixer->GetFloat(parameter, value)) << parameter;
        return value;
    }
    // The count runs from the start of the test, so compare differences when start-up has pulsed.
    int Pulses() { return h.runtime().Service<engine::DeviceServices>().recordingHaptics()->pulses; }
    const std::vector<std::string>& OpenedLinks() {
        return h.runtime().Service<engine::DeviceServices>().recordingLinks()->opened;
    }

    testkit::Harness h;
    // Both pointers are borrowed from the managers' object and are valid just as long as it lives.
    SoundManager* sound = nullptr;
    VibrationManager* vibration = nullptr;
};

}  // namespace lather
