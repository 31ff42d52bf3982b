/*
 * Calls the sound manager's operations and reads what they leave on its three channels: clip,
 * loop, volume, position and whether the source plays. Settings stay on a channel from one
 * operation to the next, so many tests chain calls to show which settings an operation resets and
 * which it inherits. Clips are silent and differ in length, which lets stepped time decide when a
 * sound has ended. SetUp builds the managers and steps one frame, so each test begins after their
 * start-up.
 */
#include "game/audio/SoundManager.h"

#include "SettingsFixture.h"
#include "engine/core/Random.h"
#include "game/audio/SoundsManager.h"

namespace lather {
namespace {

// A silent clip of the given length, at a low rate to keep it small.
engine::AudioClipPtr Clip(const char* clipName, float seconds) {
    const int rate = 1000;
    // At this rate a length of 0.5 s becomes 500 zero samples in one channel.
    return engine::AudioClip::Create(clipName, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 0),
                                     1, rate);
}

class SoundManagerTest : public ManagersTest {
protected:
    void SetUp() override {
        MakeManagers();
        h.Step();
    }
    engine::AudioSource& efx() { return *sound->efxSource; }
    engine::AudioSource& separate() { return *sound->SeparateSource; }
    engine::AudioSource& music() { return *sound->BackgroundmusicSource; }

    engine::AudioClipPtr coin = Clip("Coin", 0.3f);
    engine::AudioClipPtr peel = Clip("Peel", 0.5f);
    engine::AudioClipPtr pour = Clip("Pour", 1.0f);
};

TEST_F(SoundManagerTest, PlaySingleReplacesWhatTheEffectsChannelPlays) {
    sound->PlayMulti(peel);
    EXPECT_TRUE(efx().loop);
    // Moves the position off zero, so the final time check proves a restart and not just a change
    // of clip.
    h.Step(3);
    sound->PlaySingle(coin);
    EXPECT_EQ(efx().clip, coin);
    EXPECT_FALSE(efx().loop);
    EXPECT_TRUE(efx().isPlaying());
    EXPECT_FLOAT_EQ(efx().time(), 0.0f);
}

TEST_F(SoundManagerTest, SettingsNotTouchedByAnOperationStayAsTheyWere) {
    sound->PlayMulti(peel);
    sound->StopEfxWithVolume();
    EXPECT_EQ(efx().volume, 0);
    EXPECT_TRUE(efx().loop);  // nothing turned the loop off
    // Brings the volume back to 1 but does not touch the loop that PlayMulti turned on, so this
    // sound repeats until StopPlaySingle clears it.
    sound->PlaySingleAtEnd(coin);
    EXPECT_EQ(efx().volume, 1);
    EXPECT_TRUE(efx().loop);
    sound->StopPlaySingle();
    EXPECT_FALSE(efx().loop);
    EXPECT_FALSE(efx().isPlaying());
}

// The ending sound waits for the effects channel, plays once and keeps the volume it finds (a muted
// channel stays muted).
TEST_F(SoundManagerTest, PlaySingleAtEndAndStopWaitsForTheChannelAndKeepsItsVolume) {
    sound->PlayMulti(peel);
    sound->PlaySingleAtEndAndStop(coin);
    EXPECT_EQ(efx().clip, peel) << "the effects channel was busy";
    EXPECT_TRUE(efx().loop);
    // Frees the channel as well as muting it, which is why the second attempt is accepted.
    sound->StopEfxWithVolume();
    sound->PlaySingleAtEndAndStop(coin);
    EXPECT_EQ(efx().clip, coin);
    EXPECT_FALSE(efx().loop);
    EXPECT_EQ(efx().volume, 0);
    EXPECT_TRUE(efx().isPlaying());
}

TEST_F(SoundManagerTest, DragSoundReplaysOnlyAfterTheClipEnded) {
    int starts = 0;
    bool wasPlaying = false;
    for (int frame = 0; frame < 60; ++frame) {  // one second at 60 frames a second
        sound->PlayMusicInDrag(peel);
        // A start is a change from silent to playing, or a position under half a frame, which
        // catches a clip restarted while it was already playing.
        if (efx().isPlaying() && (!wasPlaying || efx().time() < h.step() * 0.5f)) ++starts;
        wasPlaying = efx().isPlaying();
        h.Step();
    }
    // A 0.5 s clip over one second of dragging: played twice, not sixty times.
    EXPECT_EQ(starts, 2);

    // A different clip holding the channel also blocks the drag sound.
    sound->PlaySingle(coin);
    sound->PlayMusicInDrag(peel);
    EXPECT_EQ(efx().clip, coin);
}

TEST_F(SoundManagerTest, PlaySingleForSecStopsTheChannelEvenAfterAnotherSound) {
    sound->PlaySingleForSec(pour, 0.5f);
    h.StepSeconds(0.25f);
    // The second sound begins at 0.25 s and lasts 1 s. At 0.6 s it would still be playing, so the
    // silence found there comes from the stop set for 0.5 s by the first call, which a new sound
    // does not cancel.
    sound->PlaySingle(pour);
    ASSERT_TRUE(efx().isPlaying());
    h.StepSeconds(0.35f);
    EXPECT_FALSE(efx().isPlaying());
}

TEST_F(SoundManagerTest, SeparateChannelIsIndependentOfEffects) {
    sound->PlaySeparate(pour, true);
    sound->PlaySingle(coin);
    EXPECT_TRUE(separate().isPlaying());
    EXPECT_TRUE(efx().isPlaying());
    sound->StopPlaySeparate();
    EXPECT_FALSE(separate().isPlaying());
    // Stopping must clear the loop too, or the next sound on this channel would inherit it.
    EXPECT_FALSE(separate().loop);
    EXPECT_TRUE(efx().isPlaying());
}

TEST_F(SoundManagerTest, IndependentSoundsNeedAnAudibleEffectsChannelAndCleanUp) {
    auto players = [] { return engine::FindObjectsOfType<engine::AudioSource>().size(); };
    // The three channels are the baseline; every independent sound adds a source of its own on
    // top.
    const std::size_t channels = players();
    sound->StopEfxWithVolume();
    sound->PlayIndependentSound(coin);
    // With the effects volume at 0 no player is created at all.
    EXPECT_EQ(players(), channels);
    sound->PlaySingle(peel);  // audible again
    sound->PlayIndependentSound(coin);
    sound->PlayIndependentSound(coin);
    EXPECT_EQ(players(), channels + 2);
    EXPECT_TRUE(efx().isPlaying());
    // The coin clip lasts 0.3 s, so after 0.4 s both extra players have ended and must be gone.
    h.StepSeconds(0.4f);
    EXPECT_EQ(players(), channels);
}

TEST_F(SoundManagerTest, RandomPitchPlayersIgnoreTheEffectsVolume) {
    sound->StopEfxWithVolume();
    sound->PlayIndependentSoundRandomPitch(coin, 0.5f, 0.6f);
    std::vector<engine::AudioSource*> sources = engine::FindObjectsOfType<engine::AudioSource>();
    // Three channels plus the new player, which is made although the effects channel is muted.
    ASSERT_EQ(sources.size(), 4u);
    bool found = false;
    for (engine::AudioSource* s : sources) {
        if (s->clip == coin) {
            found = true;
            EXPECT_GE(s->pitch, 0.5f);
            EXPECT_LE(s->pitch, 0.6f);
        }
    }
    // Without this the test would pass if no source carried the clip and the pitch checks were
    // skipped.
    EXPECT_TRUE(found);
}

TEST_F(SoundManagerTest, RandomizeSfxKeepsItsPitchInRangeAndNeedsAClip) {
    // A fixed seed makes the fifty draws the same on each run.
    engine::Random::Seed(7);
    for (int i = 0; i < 50; ++i) {
        sound->RandomizeSfx({coin, peel});
        EXPECT_GE(efx().pitch, 0.95f);
        EXPECT_LE(efx().pitch, 1.05f);
        EXPECT_TRUE(efx().clip == coin || efx().clip == peel);
    }
    // An empty list leaves nothing to choose from, so the call is expected to log and return.
    sound->RandomizeSfx({});
    EXPECT_TRUE(h.log().Contains("at least one clip"));
}

TEST_F(SoundManagerTest, MusicOperations) {
    // Changing the music does not start it; that takes PlayBackgroundMusic, which also sets the
    // volume to 0.5.
    sound->ChangeBackgroundMusic(pour);
    EXPECT_FALSE(music().isPlaying());
    sound->PlayBackgroundMusic();
    EXPECT_EQ(music().volume, 0.5f);
    EXPECT_TRUE(music().isPlaying());
    sound->StopBackgroundMusic();
    EXPECT_EQ(music().volume, 0.0f);
    EXPECT_FALSE(music().isPlaying());
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    // The new scene brings its own manager, as happens when a scene containing one is loaded
    // again.
    h.runtime().RegisterScene("Next", [] {
        engine::CreateObject("Managers")->AddComponent<SoundManager>();
    });
    h.runtime().SetBuildList({"Next"});
    sound->PlaySeparate(pour, true);
    h.runtime().LoadScene("Next");
    // Leaves time for the load and for the duplicate to be removed before the managers are
    // counted.
    h.Step(2);
    ASSERT_TRUE(SoundManager::instance);
    EXPECT_EQ(SoundManager::instance.Get(), sound);
    EXPECT_EQ(engine::FindObjectsOfType<SoundManager>().size(), 1u);
    // The channel is a child of the managers' object, so its sound has to carry on across the
    // load.
    EXPECT_TRUE(separate().isPlaying());
}

TEST_F(SoundManagerTest, ClipBindingsByName) {
    sound->CoinSound = coin;
    // The lookup goes by the field's name, "CoinSound", and not by the clip's own name, "Coin".
    EXPECT_EQ(sound->ClipNamed("CoinSound"), coin);
    EXPECT_EQ(sound->ClipNamed("NoSuchClip"), nullptr);
    EXPECT_TRUE(h.log().Contains("no clip named 'NoSuchClip'"));
}

TEST_F(SoundManagerTest, AMissingChannelIsAConfigurationError) {
    // Clears the reference after start-up, so the call itself has to notice the gap and log it.
    sound->efxSource = {};
    sound->PlaySingle(coin);
    EXPECT_TRUE(h.log().Contains("efxSource is not set"));
}

TEST_F(SoundManagerTest, SoapSoundPlaysOneSourceOnlyWhenItIsFree) {
    engine::GameObject* o = engine::CreateObject("SoapSounds");
    auto* soap = o->AddComponent<SoundsManager>();
    auto* only = o->AddComponent<engine::AudioSource>();
    only->clip = peel;
    // With a single entry, whichever source is picked must be this one.
    soap->soapSounds = {engine::Ref<engine::AudioSource>(only)};
    soap->PlaySoapSound();
    ASSERT_TRUE(only->isPlaying());
    // Six frames bring the position to about 0.1 s of a 0.5 s clip, so a restart would show as a
    // jump back to 0.
    h.Step(6);
    const float position = only->time();
    soap->PlaySoapSound();
    EXPECT_FLOAT_EQ(only->time(), position);  // not restarted
    soap->soapSounds.clear();
    soap->PlaySoapSound();
    EXPECT_TRUE(h.log().Contains("soapSounds is empty"));
}

}  // namespace
}  // namespace lather
