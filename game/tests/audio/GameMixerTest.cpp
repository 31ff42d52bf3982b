/*
 * Sets each of the three exposed parameters to -80 in turn and reads the gain of sources routed to
 * the groups of the same names, so the parameter and the routing behind it are tested together.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "game/audio/GameMixer.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

TEST(GameMixer, EachSwitchSilencesItsOwnChannelOnly) {
    testkit::Harness h;
    AudioMixerPtr mixer = lather::CreateGameMixer();
    ASSERT_TRUE(mixer);
    const char* channels[] = {"Sound", "SeparateSource", "Music"};
    for (const char* c : channels) {
        // Starts at a value the check rejects, so a GetFloat that succeeds without writing fails
        // too.
        float db = 1;
        ASSERT_TRUE(mixer->GetFloat(c, db)) << c;
        EXPECT_EQ(db, 0.0f) << c << " starts at full level";
    }
    for (const char* off : channels) {
        SCOPED_TRACE(off);
        // By the decibel formula -80 would give a gain of 0.0001, but the check below wants
        // exactly 0.
        ASSERT_TRUE(mixer->SetFloat(off, -80));
        for (const char* c : channels) {
            auto* source = CreateObject(c)->AddComponent<AudioSource>();
            source->outputAudioMixerGroup = mixer->FindGroup(c);
            ASSERT_TRUE(source->outputAudioMixerGroup);
            EXPECT_EQ(source->EffectiveGain(), std::string(c) == off ? 0.0f : 1.0f) << c;
        }
        // Without this the channel would still be silent in the next round, where its gain must be
        // 1.
        ASSERT_TRUE(mixer->SetFloat(off, 0));
    }
}

}  // namespace
