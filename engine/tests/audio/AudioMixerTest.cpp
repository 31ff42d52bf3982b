/*
 * Checks the mixer from the decibel formula up to mixers read from JSON. A mixer is a tree of
 * groups under a master, and a group's gain is its own level multiplied by those of the groups
 * above it. Exposed parameters are names through which a caller sets and reads one group's
 * decibels. Create and Parse give back either a mixer or an error text, which the tests search for
 * the cause and for the mixer or file concerned. GameLikeMixer supplies the layout that the
 * parameter tests share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MixerLayout.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

using namespace engine;
using mixertest::Layout;

namespace {

TEST(Decibels, GainIsTenToTheDecibelsOverTwentyAndSilentFromMinusEighty) {
    // The curve has two edges: at -80 dB and below the gain is exactly 0, not the 0.0001 the
    // formula would give, and above +20 dB it stays at 10. NaN counts as silence, so it can't
    // spread into the mix.
    struct Case {
        float decibels;
        float gain;
    } cases[] = {
        {0, 1},
        {-6.0206f, 0.5f},
        {-20, 0.1f},
        {-40, 0.01f},
        {-79.9f, std::pow(10.0f, -79.9f / 20.0f)},  // still a whisper
        {-80, 0},
        {-144, 0},
        {6.0206f, 2},
        {20, 10},
        {35, 10},  // no louder than +20 dB
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        // The tolerance grows with the gain, and the small constant leaves room for rounding where
        // the expected gain is 0.
        EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, c.gain * 1e-4f + 1e-9f) << c.decibels << " dB";
    }
}

AudioMixerPtr GameLikeMixer() {
    // Each row gives a group's name, its parent, its decibels and the parameter that drives it. Ui
    // feeds Sound and has no parameter of its own.
    AudioMixerBuild built = AudioMixer::Create(Layout("Game", {{"Sound", "", 0, "Sound"},
                                                               {"SeparateSource", "", 0, "SeparateSource"},
                                                               {"Music", "", -3, "Music"},
                                                               {"Ui", "Sound", 0, ""}}));
    EXPECT_TRUE(built) << built.error;
    return built.mixer;
}

TEST(AudioMixer, ExposedParametersAreSetAndReadByNameAndDriveTheirGroup) {
    AudioMixerPtr mixer = GameLikeMixer();
    ASSERT_TRUE(mixer);
    // A value no group has, so the -3 read below must have come from GetFloat.
    float db = 99;
    ASSERT_TRUE(mixer->GetFloat("Music", db));
    EXPECT_FLOAT_EQ(db, -3);

    struct Case {
        const char* parameter;
        float set;
        float read;  // what GetFloat gives back
        float gain;  // of the group it drives
        const char* group;
    } cases[] = {
        {"Sound", 0, 0, 1, "Sound"},
        {"Sound", -80, -80, 0, "Sound"},
        {"Sound", -80, -80, 0, "Ui"},  // a child group is silenced with its parent
        {"SeparateSource", -80, -80, 0, "SeparateSource"},
        {"SeparateSource", 0, 0, 1, "SeparateSource"},
        {"Music", -200, -80, 0, "Music"},  // below silence reads as silence
        {"Music", 50, 20, 10, "Music"},
        {"Sound", -20, -20, 0.1f, "Ui"},
    };
    // The rows run in order on one mixer and each sets its parameter before reading. Ui's own
    // level is 0 dB, so its gain equals Sound's: -20 dB gives 0.1 for both.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parameter << " " << c.set);
        ASSERT_TRUE(mixer->SetFloat(c.parameter, c.set));
        ASSERT_TRUE(mixer->GetFloat(c.parameter, db));
        EXPECT_FLOAT_EQ(db, c.read);
        EXPECT_NEAR(mixer->FindGroup(c.group)->Gain(), c.gain, 1e-5f);
    }
    // The other channels keep what they were set to.
    mixer->SetFloat("Sound", -80);
    mixer->SetFloat("Music", 0);
    EXPECT_FLOAT_EQ(mixer->FindGroup("SeparateSource")->Gain(), 1);
    EXPECT_FLOAT_EQ(mixer->FindGroup("Music")->Gain(), 1);

    // Clearing drops the 0 set above and brings back the -3 of the layout.
    ASSERT_TRUE(mixer->ClearFloat("Music"));
    mixer->GetFloat("Music", db);
    EXPECT_FLOAT_EQ(db, -3);
}

TEST(AudioMixer, UnknownParameterOrNaNIsRefusedWithAnErrorAndChangesNothing) {
    AudioMixerPtr mixer = GameLikeMixer();
    ASSERT_TRUE(mixer);
    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("Volume", -80));
    EXPECT_EQ(log.Count(LogLevel::Error, "'Volume'"), 1);
    // NaN is refused here and not turned into silence, although DecibelsToGain would accept it.
    EXPECT_FALSE(mixer->SetFloat("Sound", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(log.Count(LogLevel::Error, "'Sound'"), 1);
    float db = 7;
    EXPECT_FALSE(mixer->GetFloat("Volume", db));
    EXPECT_FLOAT_EQ(db, 7) << "left as it was";
    EXPECT_FALSE(mixer->GetFloat("Ui", db)) << "a group that is not exposed has no parameter";
    // Goes through every group, so a refused call that altered some other group would show too.
    for (const auto& g : mixer->groups())
        EXPECT_FLOAT_EQ(g->decibels(), g->name() == "Music" ? -3 : 0) << g->name();
}

TEST(AudioMixer, MasterScalesEveryGroup) {
    AudioMixerDescription d = Layout("Game", {{"Sound", "", 0, "Sound"}});
    d.masterExposed = "Master";
    AudioMixerBuild built = AudioMixer::Create(d);
    ASSERT_TRUE(built) << built.error;
    // -6.0206 dB is a gain of 0.5, so master and Sound together give 0.5 * 0.5 = 0.25.
    built.mixer->SetFloat("Master", -6.0206f);
    built.mixer->SetFloat("Sound", -6.0206f);
    EXPECT_NEAR(built.mixer->FindGroup("Sound")->Gain(), 0.25f, 1e-4f);
    // The master can be found by name like any other group, which is why no second group may be
    // called "Master".
    EXPECT_EQ(built.mixer->FindGroup("Master"), built.mixer->master());
}

TEST(AudioMixer, BadLayoutsAreRefusedSayingWhy) {
    // A parent must be listed before the groups that feed it, so a row in the wrong order is
    // refused even though both groups exist. Group names and exposed names each have to be unique
    // within a mixer.
    struct Case {
        const char* what;
        AudioMixerDescription description;
        const char* message;
    } cases[] = {
        {"two groups of one name", Layout("M", {{"Sound", "", 0, ""}, {"Sound", "", 0, ""}}),
         "two groups named 'Sound'"},
        {"parent after child", Layout("M", {{"Ui", "Sound", 0, ""}, {"Sound", "", 0, ""}}),
         "'Ui' feeds 'Sound'"},
        {"one name exposed twice", Layout("M", {{"A", "", 0, "X"}, {"B", "", 0, "X"}}), "exposes 'X' twice"},
        {"a nameless group", Layout("M", {{"", "", 0, ""}}), "without a name"},
        {"a second master", Layout("M", {{"Master", "", 0, ""}}), "two groups named 'Master'"},
    };
    for (const Case& c : cases) {
        AudioMixerBuild built = AudioMixer::Create(c.description);
        EXPECT_FALSE(built) << c.what;
        EXPECT_NE(built.error.find(c.message), std::string::npos) << c.what << ": " << built.error;
        // The error names the mixer as well as the fault, so it can be traced when several are
        // loaded.
        EXPECT_NE(built.error.find("'M'"), std::string::npos) << c.what << ": " << built.error;
    }
}

TEST(AudioMixerFile, ReadsGroupsParentsAndExposedNames) {
    // The second argument is the name used in error messages; the text itself is passed in
    // directly.
    AudioMixerBuild built = AudioMixer::Parse(R"({
        "name": "GameMixer",
        "master": {"decibels": -1, "exposed": "Master"},
        "groups": [
            {"name": "Sound", "exposed": "Sound"},
            {"name": "Music", "decibels": -10, "exposed": "Music"},
            {"name": "Jingles", "parent": "Music"}
        ]})",
                                              "GameMixer.json");
    ASSERT_TRUE(built) << built.error;
    const AudioMixer& m = *built.mixer;
    EXPECT_EQ(m.name(), "GameMixer");
    ASSERT_TRUE(m.FindGroup("Jingles"));
    EXPECT_EQ(m.FindGroup("Jingles")->parent(), m.FindGroup("Music").get());
    // Jingles gives no level and so counts as 0 dB. Gains multiply along the chain, which is the
    // same as adding decibels: 0 - 10 - 1 = -11.
    EXPECT_NEAR(m.FindGroup("Jingles")->Gain(), DecibelsToGain(-11), 1e-6f);
    // The names come back in alphabetical order; in the order of the text Sound would stand before
    // Music.
    EXPECT_EQ(m.ExposedParameters(), (std::vector<std::string>{"Master", "Music", "Sound"}));
}

TEST(AudioMixerFile, BrokenFilesNameTheFileAndTheFault) {
    // Group numbers in the messages count from 0, so the bad level in the second group is reported
    // as group 1. The last row is well-formed JSON that fails as a layout, and its error must name
    // the file all the same.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"groups\": [", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"groups": {"name": "Sound"}})", "\"groups\" is not a list"},
        {R"({"groups": ["Sound"]})", "group 0 is not an object"},
        {R"({"groups": [{"name": "Sound"}, {"name": "Music", "decibels": "loud"}]})",
         "group 1: \"decibels\" is not a number"},
        {R"({"groups": [{"name": 3}]})", "group 0: \"name\" is not a text"},
        {R"({"master": 0})", "\"master\" is not an object"},
        {R"({"groups": [{"name": "Ui", "parent": "Sound"}]})", "feeds 'Sound'"},
    };
    for (const Case& c : cases) {
        AudioMixerBuild built = AudioMixer::Parse(c.text, "content/Broken.mixer");
        EXPECT_FALSE(built) << c.text;
        EXPECT_NE(built.error.find("content/Broken.mixer"), std::string::npos) << built.error;
        EXPECT_NE(built.error.find(c.message), std::string::npos) << c.text << " gave: " << built.error;
    }
}

}  // namespace
