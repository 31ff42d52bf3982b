/*
 * Plays clips on an audio source and follows them through the audio system, one 10 ms frame at a
 * time. Play starts a clip from its beginning; it then ends by running out, by Stop, by a change
 * of clip, or by its object being disabled or destroyed. The harness steps drive the playback, so
 * the tests count frames and compare them with clip lengths. PlayingCount shows whether the audio
 * system still holds a source after its sound has ended. Other tests cover copies, scene loads,
 * paused game time, the gain through a mixer, and access by registered name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MixerLayout.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "testkit/Harness.h"

using namespace engine;
using mixertest::Layout;

namespace {

// A clip of exactly `seconds` at 1000 frames a second, so lengths are round numbers.
AudioClipPtr ClipOf(float seconds, const char* name = "clip") {
    // Rounded and not cut off, because a float such as 0.333f times 1000 may land just under the
    // whole number and would lose a frame.
    const int frames = static_cast<int>(std::lround(seconds * 1000));
    return AudioClip::Create(name, std::vector<std::int16_t>(static_cast<std::size_t>(frames), 1000), 1,
                             1000);
}

// A fire-and-forget player: waits its clip's length in game time, notes whether it still sounds, and
// removes itself.
Routine RemoveWhenDone(AudioSource* player, std::vector<bool>* stillPlaying) {
    // This is the length at normal pitch; a source with another pitch would end earlier or later
    // than the wait.
    co_await WaitSeconds{player->clip->length()};
    // Noted before Destroy, which would itself end the sound and hide whether the clip had run out
    // by then. The vector belongs to the test and has to outlive the routine.
    stillPlaying->push_back(player->isPlaying());
    Destroy(&player->gameObject());
}

class AudioSourceTest : public ::testing::Test {
protected:
    testkit::Harness h{0.01f};  // 100 frames a second: lengths in frames are exact
    // Members are initialised in the order they are declared, so the harness and its runtime exist
    // before this object is created.
    GameObject* speaker = CreateObject("Speaker");
    AudioSource* source = speaker->AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlayRestartsFromTheStart) {
    source->clip = ClipOf(1.0f);
    source->Play();
    h.Step(50);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);

    source->Play();  // halfway through: back to the beginning, not on from the middle
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // Now 1.1 s after the first Play but 0.6 s after the second, so a source that had not
    // restarted would be over by now.
    h.Step(60);
    EXPECT_TRUE(source->isPlaying()) << "a whole second from the restart, not from the first Play";
    EXPECT_NEAR(source->time(), 0.6f, 1e-4f);
    h.Step(40);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, NonLoopingClipStopsOnceItsLengthHasPassedAtItsPitch) {
    // The frames to the end are length / pitch / 0.01 s, rounded up: 0.3 s at half speed lasts 0.6
    // s, or 60 frames, and 5 ms still takes one frame.
    struct Case {
        float length;
        float pitch;
        int framesToEnd;  // 10 ms frames
    } cases[] = {
        {0.5f, 1.0f, 50},  {0.5f, 2.0f, 25},  // twice as fast
        {0.3f, 0.5f, 60},                     // half speed: twice as long
        {0.01f, 1.0f, 1},                     // shorter than... exactly one frame
        {0.005f, 1.0f, 1},                    // shorter than a frame: over by the next one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch);
        source->clip = ClipOf(c.length);
        source->pitch = c.pitch;
        source->loop = false;
        source->Play();
        // A sound that ends on the first frame has no earlier frame at which it could be seen
        // playing.
        if (c.framesToEnd > 1) {
            h.Step(c.framesToEnd - 1);
            EXPECT_TRUE(source->isPlaying()) << "one frame before its end";
            h.Step(1);
        } else {
            h.Step(1);
        }
        EXPECT_FALSE(source->isPlaying());
        // A finished source reads as being at the start, and the audio system no longer counts it.
        EXPECT_EQ(source->time(), 0.0f);
        EXPECT_EQ(AudioSystem::Get().PlayingCount(), 0u);
    }
}

TEST_F(AudioSourceTest, LoopingClipGoesOnAndWrapsAround) {
    source->clip = ClipOf(0.4f);
    source->loop = true;
    source->Play();
    h.Step(100);  // two and a half passes
    EXPECT_TRUE(source->isPlaying());
    // After 1 s, two passes of 0.4 s are complete and 0.2 s of the third has played.
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    h.Step(1000);
    EXPECT_TRUE(source->isPlaying());
    // After this many frames only the range is checked: the position must wrap into [0, 0.4) and
    // not keep growing.
    EXPECT_GE(source->time(), 0.0f);
    EXPECT_LT(source->time(), 0.4f);
}

TEST_F(AudioSourceTest, StopLeavesLoopOnUntilTheCallerTurnsItOff) {
    source->clip = ClipOf(0.2f);
    source->loop = true;
    source->Play();
    h.Step(10);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->loop) << "Stop only stops";

    source->Play();  // still a loop
    // 0.5 s is more than two passes of the 0.2 s clip, so it would have ended by now without the
    // loop.
    h.Step(50);
    EXPECT_TRUE(source->isPlaying());

    source->Stop();
    source->loop = false;  // the caller's own choice
    source->Play();
    h.Step(20);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TurningLoopOffWhilePlayingFinishesTheCurrentPass) {
    source->clip = ClipOf(0.5f);
    source->loop = true;
    source->Play();
    h.Step(70);  // 0.2 s into the second pass
    source->loop = false;
    // The second pass has 0.3 s left, 30 frames: 29 leave it playing and the next one ends it.
    h.Step(29);
    EXPECT_TRUE(source->isPlaying());
    h.Step(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayAndStopTouchNoSetting) {
    AudioMixerBuild mixer = AudioMixer::Create(Layout("Mix", {{"Sound", "", 0, "Sound"}}));
    ASSERT_TRUE(mixer);
    AudioClipPtr clip = ClipOf(0.3f);
    source->clip = clip;
    source->loop = true;
    source->volume = 0.25f;
    source->pitch = 1.5f;
    source->outputAudioMixerGroup = mixer.mixer->FindGroup("Sound");
    // Compares every setting with its value before the first Play; called after each change of
    // state.
    auto unchanged = [&] {
        EXPECT_EQ(source->clip, clip);
        EXPECT_TRUE(source->loop);
        EXPECT_FLOAT_EQ(source->volume, 0.25f);
        EXPECT_FLOAT_EQ(source->pitch, 1.5f);
        EXPECT_EQ(source->outputAudioMixerGroup, mixer.mixer->FindGroup("Sound"));
    };
    source->Play();
    unchanged();
    // At pitch 1.5 a pass of the 0.3 s clip takes 0.2 s, so this second covers several wraps of
    // the loop.
    h.Step(100);
    unchanged();
    source->Stop();
    unchanged();
    source->Play();
    source->Play();
    unchanged();
}

TEST_F(AudioSourceTest, NoClipPlaysNothingQuietly) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    h.Step(5);
    EXPECT_FALSE(source->isPlaying());
    // A source without a clip is a normal state, so Play on it logs neither an error nor a
    // warning.
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
}

TEST_F(AudioSourceTest, MissingClipFileIsOneErrorAndTheGameGoesOnSilent) {
    // Load logs the one error and returns null, which leaves the source without a clip; Play and
    // the steps after it must not add a second error.
    source->clip = AudioClip::Load("content/sounds/NoSuchSound.wav");
    source->loop = true;
    source->Play();
    h.Step(30);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(h.log().Count(LogLevel::Error), 1);
    EXPECT_EQ(h.log().Count(LogLevel::Error, "content/sounds/NoSuchSound.wav"), 1);
}

TEST_F(AudioSourceTest, GivingAPlayingSourceAnotherClipStopsIt) {
    source->clip = ClipOf(1.0f, "music1");
    source->loop = true;
    source->Play();
    h.Step(10);
    // Takes effect at once, with no step in between. With the loop on, the first clip could not
    // have ended by itself.
    source->clip = ClipOf(1.0f, "music2");
    EXPECT_FALSE(source->isPlaying());
    h.Step(10);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, EndsWithItsObject) {
    source->clip = ClipOf(5.0f);
    source->Play();
    h.Step(1);
    EXPECT_EQ(AudioSystem::Get().PlayingCount(), 1u);
    // The source goes away with its object, so the audio system has to let go of it by the end of
    // the next step.
    Destroy(speaker);
    h.Step(1);
    EXPECT_EQ(AudioSystem::Get().PlayingCount(), 0u);
    h.Step(5);  // nothing left that points at the gone source
}

TEST_F(AudioSourceTest, SurvivingSourceKeepsPlayingThroughASceneLoadWhileTheSceneSoundsEnd) {
    AudioClipPtr clip = ClipOf(10.0f);
    // The clip is captured by value, so the scene function holds its own reference to it.
    h.runtime().RegisterScene("Menu", [clip] {
        auto* music = CreateObject("Music")->AddComponent<AudioSource>();
        music->clip = clip;
        music->loop = true;
        // Set after the component was added, and it still counts: both sources are found playing
        // below.
        music->playOnAwake = true;
        // Music is kept across scene loads while Click is left to end with its scene.
        DontDestroyOnLoad(&music->gameObject());
        auto* click = CreateObject("Click")->AddComponent<AudioSource>();
        click->clip = clip;
        click->playOnAwake = true;
    });
    h.runtime().RegisterScene("Cutting", [] {});
    ASSERT_TRUE(h.runtime().LoadSceneNow("Menu"));
    // Held as a Ref so that the check after the load can tell whether the component still exists.
    Ref<AudioSource> music = Runtime::Current().Find("Music")->GetComponent<AudioSource>();
    h.Step(100);
    EXPECT_EQ(AudioSystem::Get().PlayingCount(), 2u);

    SceneManager::LoadScene("Cutting");
    h.Step(50);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    // 100 steps before the load and 50 after it make 1.5 s without a gap.
    EXPECT_NEAR(music->time(), 1.5f, 1e-3f) << "not restarted by the load";
    // Click's clip lasts 10 s, so it ended because its scene did and not because it ran out.
    EXPECT_EQ(AudioSystem::Get().PlayingCount(), 1u);
}

TEST_F(AudioSourceTest, DisabledSourceDoesNotPlayAndDisablingStopsIt) {
    source->clip = ClipOf(1.0f);
    source->Play();
    speaker->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    speaker->SetActive(true);
    EXPECT_FALSE(source->isPlaying()) << "it does not pick up where it was";

    source->SetEnabled(false);
    // Play on a disabled source starts nothing and logs one warning naming the object; enabling it
    // later is not tested here.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(h.log().Count(LogLevel::Warning, "Speaker"), 1);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsCopiesWhileCopiesOfAPlayingSourceWait) {
    source->clip = ClipOf(1.0f);
    source->Play();
    GameObject* quietCopy = Instantiate(*speaker);
    // The copy takes over the clip but not the playing state.
    EXPECT_FALSE(quietCopy->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(quietCopy->GetComponent<AudioSource>()->clip, source->clip);

    // Setting this on the original and then copying it is enough: the copy plays as soon as it is
    // made, before any step.
    source->playOnAwake = true;
    GameObject* music = Instantiate(*speaker);
    EXPECT_TRUE(music->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioSourceTest, RunsOnRealTimeWhenTheGameIsPaused) {
    source->clip = ClipOf(0.2f);
    source->Play();
    // Scaled game time stands still from here, yet 20 steps still play the 0.2 s clip to its end.
    Time::SetTimeScale(0);
    h.Step(20);
    // The time scale is static state, so it is set back before the check for whatever runs next.
    Time::SetTimeScale(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, EffectiveGainIsVolumeTimesTheGroupsOnTheWayToTheMaster) {
    AudioMixerBuild built =
        AudioMixer::Create(Layout("Mix", {{"Effects", "", 0, "Sound"}, {"Knife", "Effects", 0, "Knife"}}));
    ASSERT_TRUE(built);
    AudioMixer& mixer = *built.mixer;
    struct Case {
        float volume;
        bool mute;
        float effectsDb;
        float knifeDb;
        float gain;
    } cases[] = {
        {1, false, 0, 0, 1},
        {0.5f, false, 0, 0, 0.5f},
        {1, false, -80, 0, 0},  // the parent group silenced silences its children
        {1, false, 0, -80, 0},
        {1, false, -20, -20, 0.01f},  // gains multiply along the chain
        {0.5f, false, -6.0206f, 0, 0.25f},
        {1, true, 0, 0, 0},
        {3, false, 0, 0, 1},  // volume stops at 1
        {-1, false, 0, 0, 0},
    };
    source->outputAudioMixerGroup = mixer.FindGroup("Knife");
    // Each row sets all four inputs, so nothing carries over from the row before. With 0.5 volume
    // and Effects at -6.0206 dB the result is 0.5 * 0.5 = 0.25; volumes of 3 and -1 count as 1 and
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.volume << " " << c.mute << " " << c.effectsDb << " " << c.knifeDb);
        source->volume = c.volume;
        source->mute = c.mute;
        ASSERT_TRUE(mixer.SetFloat("Sound", c.effectsDb));
        ASSERT_TRUE(mixer.SetFloat("Knife", c.knifeDb));
        EXPECT_NEAR(source->EffectiveGain(), c.gain, 1e-4f);
    }
}

TEST_F(AudioSourceTest, OneShotPlayersHaveFinishedWhenAWaitOfTheirLengthEnds) {
    // The wait and the sound run on the same clock, so nothing is cut off and nothing lingers.
    std::vector<bool> stillPlaying;
    // These include a length that is no whole number of 10 ms frames and one shorter than a single
    // frame, where the sound and the wait could most easily end on different frames.
    const float lengths[] = {0.05f, 0.333f, 1.0f, 0.004f};
    for (float length : lengths) {
        auto* player = CreateObject("")->AddComponent<AudioSource>();
        player->clip = ClipOf(length);
        // Play and the waiting routine begin in the same frame, so both measure the clip's length
        // from the same moment.
        player->Play();
        player->StartCoroutine(RemoveWhenDone(player, &stillPlaying));
        h.Step(3);  // overlapping each other
    }
    // The longest clip needs 100 frames, so every player has ended and removed itself after these.
    h.Step(120);
    // Four entries show that each routine got past its wait, and each false that the sound was
    // over by then.
    EXPECT_EQ(stillPlaying, std::vector<bool>(4, false));
    EXPECT_EQ(AudioSystem::Get().PlayingCount(), 0u);
    EXPECT_EQ(FindObjectsOfType<AudioSource>().size(), 1u) << "only the fixture's own source is left";
}

TEST_F(AudioSourceTest, IsRegisteredWithItsFieldsAndBindableMethods) {
    const ComponentType* type = TypeRegistry::Get().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    for (const char* field :
         {"clip", "loop", "volume", "pitch", "mute", "playOnAwake", "outputAudioMixerGroup"}) {
        EXPECT_NE(type->FindField(field), nullptr) << field;
    }
    // The field's address comes back untyped, so the cast has to match the type of the field.
    // Writing through it must change the live component, not a copy.
    auto* loopField = static_cast<bool*>(type->FindField("loop")->address(*source));
    *loopField = true;
    EXPECT_TRUE(source->loop);

    source->clip = ClipOf(1.0f);
    // Calls the method by its registered name, so renaming it in the registration would break such
    // callers without a compile error.
    EXPECT_TRUE(TypeRegistry::Get().Invoke(*source, "Play"));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(TypeRegistry::Get().Invoke(*source, "Stop"));
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
