/*
 * Runs the settings panel against managers, a store in memory and recorded device services. A
 * typical test saves switch values, builds the managers and the panel, then steps a frame so that
 * start-up applies what was saved; the results are read from the store, the mixer parameters, the
 * indicators and the pulse count. A stored 0 stands for on and 1 for off, while the mixer has 0
 * for on and -80 for off. Saved values have to be in the store before that step, or start-up will
 * not see them.
 */
#include "SettingsFixture.h"
#include "engine/core/Log.h"
#include "game/audio/GDPR.h"
#include "game/audio/GameLinks.h"
#include "game/audio/Privacy.h"
#include "game/audio/SettingController.h"
#include "game/state/StoreKeys.h"

namespace lather {
namespace {

class SettingsTest : public ManagersTest {
protected:
    // The settings panel with its six indicators, all shown to begin with.
    SettingController* MakePanel() {
        // The indicators are assigned after AddComponent has returned, so they are in place for
        // the step that a test runs next. Nothing may need them before that.
        engine::GameObject* panel = engine::CreateObject("SettingsPanel");
        auto* settings = panel->AddComponent<SettingController>();
        auto indicator = [&](const char* indicatorName) {
            return engine::Ref<engine::GameObject>(engine::CreateObject(indicatorName, &panel->transform()));
        };
        settings->soundon = indicator("soundon");
        settings->soundoff = indicator("soundoff");
        settings->vibrationon = indicator("vibrationon");
        settings->vibrationoff = indicator("vibrationoff");
        settings->musicon = indicator("musicon");
        settings->musicoff = indicator("musicoff");
        return settings;
    }
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }
};

// With an empty store the missing switches count as on, and that choice is written back.
TEST_F(SettingsTest, FirstRunTurnsEverythingOnStoresItAndPulsesThreeTimes) {
    MakeManagers();
    SettingController* settings = MakePanel();
    h.Step();
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(engine::Prefs().GetInt("Sound", -1), 0);
    EXPECT_EQ(engine::Prefs().GetInt("vibration", -1), 0);
    EXPECT_EQ(engine::Prefs().GetInt("Music", -1), 0);
    // One pulse each for sound, vibration and music, because vibration is enabled from the
    // beginning.
    EXPECT_EQ(Pulses(), 3);
    EXPECT_EQ(Parameter("Sound"), 0);
    EXPECT_EQ(Parameter("SeparateSource"), 0);
    EXPECT_EQ(Parameter("Music"), 0);
    EXPECT_TRUE(Shown(settings->soundon));
    EXPECT_FALSE(Shown(settings->soundoff));
    EXPECT_TRUE(Shown(settings->vibrationon));
    EXPECT_FALSE(Shown(settings->vibrationoff));
    EXPECT_TRUE(Shown(settings->musicon));
    EXPECT_FALSE(Shown(settings->musicoff));
}

TEST_F(SettingsTest, SavedSoundOffSilencesBothEffectChannelsAndLeavesMusic) {
    engine::Prefs().SetInt("Sound", 1);
    MakeManagers();
    SettingController* settings = MakePanel();
    h.Step();
    // One saved switch drives two mixer parameters, so both have to be checked.
    EXPECT_EQ(Parameter("Sound"), -80);
    EXPECT_EQ(Parameter("SeparateSource"), -80);
    EXPECT_EQ(Parameter("Music"), 0);
    EXPECT_FALSE(Shown(settings->soundon));
    EXPECT_TRUE(Shown(settings->soundoff));
    // The conversion must treat -80 as full silence; the plain formula's 0.0001 would fail here.
    EXPECT_FLOAT_EQ(engine::DecibelsToGain(Parameter("Sound")), 0.0f);
}

TEST_F(SettingsTest, SavedVibrationOffPulsesOnlyInSoundOnAndVibrationOff) {
    // The count depends on the order sound, vibration, music: the sound switch is applied while
    // vibration is still enabled, and the music switch after it has been turned off.
    engine::Prefs().SetInt("vibration", 1);
    MakeManagers();
    MakePanel();
    h.Step();
    // SoundOn pulses, VibrationOff gives its last pulse, MusicOn is silent.
    EXPECT_EQ(Pulses(), 2);
    EXPECT_FALSE(vibration->IsVibrating());
    EXPECT_EQ(engine::Prefs().GetInt("vibration", -1), 1);
}

TEST_F(SettingsTest, UnknownSavedSwitchValueChangesNothing) {
    engine::Prefs().SetInt("Sound", 2);
    MakeManagers();
    // A level of -12 is neither on (0) nor off (-80), so it would be overwritten if either branch
    // ran. It can be set once MakeManagers has created the mixer, and must be set before the step.
    sound->audioMixer->SetFloat("Sound", -12);
    SettingController* settings = MakePanel();
    h.Step();
    EXPECT_EQ(Parameter("Sound"), -12);
    EXPECT_EQ(engine::Prefs().GetInt("Sound", -1), 2);
    // Both indicators are still shown because MakePanel leaves them so and neither branch has
    // hidden one.
    EXPECT_TRUE(Shown(settings->soundon));
    EXPECT_TRUE(Shown(settings->soundoff));
    EXPECT_EQ(Pulses(), 2);  // vibration and music only
}

TEST_F(SettingsTest, VibrationSwitchPulsesWithThePreviousState) {
    MakeManagers();
    SettingController* settings = MakePanel();
    h.Step();
    // Start-up has already pulsed, so the later counts are taken relative to this one.
    const int atStart = Pulses();
    // The pulse comes before the new state takes effect: off pulses because vibration was on, the
    // next on is silent because it was off, and the second off pulses again.
    settings->VibrationOff();
    EXPECT_EQ(Pulses(), atStart + 1);
    settings->VibrationOn();
    EXPECT_EQ(Pulses(), atStart + 1);
    settings->VibrationOff();
    EXPECT_EQ(Pulses(), atStart + 2);
    // Vibration is off by now, so these two switches add no pulse but still change the mixer and
    // the store.
    settings->SoundOff();
    settings->MusicOff();
    EXPECT_EQ(Pulses(), atStart + 2);
    EXPECT_EQ(Parameter("Music"), -80);
    EXPECT_EQ(engine::Prefs().GetInt("Music", -1), 1);
}

TEST_F(SettingsTest, LinksOpenTheConfiguredAddressesAfterAPulse) {
    MakeManagers();
    auto* links = engine::CreateObject("Links")->AddComponent<GameLinks>();
    links->privacyPolicyUrl = "https://lather.example/privacy";
    links->applicationId = "com.example.lather";
    links->publisherName = "Lather Games";
    SettingController* settings = MakePanel();
    auto* privacy = engine::CreateObject("PrivacyButton")->AddComponent<Privacy>();
    h.Step();
    const int atStart = Pulses();
    settings->privacyPolicy();
    settings->Rate();
    settings->MoreGames();
    privacy->Pri();
    // Four calls give one pulse each, as vibration is on by default.
    EXPECT_EQ(Pulses(), atStart + 4);
    EXPECT_EQ(OpenedLinks(), (std::vector<std::string>{
                                 "https://lather.example/privacy", "market://details?id=com.example.lather",
                                 "market://search?q=pub:Lather Games", "https://lather.example/privacy"}));
}

TEST_F(SettingsTest, AnUnsafePrivacyAddressIsRefused) {
    MakeManagers();
    engine::CreateObject("Links")->AddComponent<GameLinks>()->privacyPolicyUrl = "file:///etc/passwd";
    SettingController* settings = MakePanel();
    h.Step();
    settings->privacyPolicy();
    // The recorder must stay empty, and the log line shows that the request arrived and was turned
    // down.
    EXPECT_TRUE(OpenedLinks().empty());
    EXPECT_TRUE(h.log().Contains("Refusing to open"));
}

TEST_F(SettingsTest, WithoutManagersTheSwitchesStillStoreAndLogWhatIsMissing) {
    // MakeManagers is left out, so the fixture's sound and vibration are null and Parameter() must
    // not be called here.
    SettingController* settings = MakePanel();
    h.Step();
    EXPECT_EQ(engine::Prefs().GetInt("Sound", -1), 0);
    EXPECT_TRUE(h.log().Contains("no SoundManager"));
    EXPECT_TRUE(h.log().Contains("no VibrationManager"));
    // The indicator has to follow the switch even with no sound manager to carry it out.
    settings->SoundOff();
    EXPECT_TRUE(Shown(settings->soundoff));
}

TEST_F(SettingsTest, OnlyTheFirstPanelIsTheInstance) {
    SettingController* first = MakePanel();
    SettingController* second = MakePanel();
    h.Step();
    EXPECT_EQ(SettingController::Instance.Get(), first);
    // A second panel stays alive, unlike a second SoundManager, which removes itself.
    EXPECT_FALSE(second->isDestroyed());
}

TEST_F(SettingsTest, ConsentPanelRemovesItselfAndItsButtonRecordsConsent) {
    engine::GameObject* panel = engine::CreateObject("GDPR");
    auto* gdpr = panel->AddComponent<GDPR>();
    // The reference turns false once the object is destroyed, so it can still be tested when the
    // raw pointer no longer may be used.
    engine::Ref<engine::GameObject> ref(panel);
    h.Step(2);
    EXPECT_FALSE(ref);
    // Removal alone must not count as consent; that takes ClosePanel.
    EXPECT_EQ(engine::Prefs().GetInt("GDPR", 0), 0);

    // The first panel is gone, so the button needs a new one, and it is pressed before any step
    // can remove that one as well.
    engine::GameObject* other = engine::CreateObject("GDPR2");
    gdpr = other->AddComponent<GDPR>();
    gdpr->ClosePanel();
    EXPECT_EQ(engine::Prefs().GetInt("GDPR", 0), 1);
}

}  // namespace
}  // namespace lather
