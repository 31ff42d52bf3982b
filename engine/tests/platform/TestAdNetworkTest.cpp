/*
 * Drives the test advert network through its life: initialize, load, show, reward, close, and the
 * failures at each point. Calls change the network's state at once, but their events are queued
 * and reach listeners on a later frame, so the tests call, step and then compare the recorded
 * list. Time is counted in frames, and many checks sit one frame either side of a boundary. The
 * last test covers the interactive overlay, where the player and not the clock ends the advert.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/TestAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TestAdOverlay.h"
#include "engine/ui/Text.h"
#include "testkit/Harness.h"

namespace engine {
namespace {

// A running engine whose device services hold a test network with easy numbers (60 frames a
// second: a load takes 30 frames, an advert 60), and a listener that writes down every event.
class TestAdNetworkFixture : public ::testing::Test {
protected:
    testkit::Harness h;
    // Owned by the runtime's device services. It is valid until the next Install puts another
    // network in its place.
    TestAdNetwork* network = nullptr;
    std::vector<std::string> events;
    // Keeps the recorder listening; resetting it ends that.
    AdSubscription subscription;

    void SetUp() override { Install({}); }

    // The three delays are overwritten whatever the caller passes, so the frame counts in the
    // tests hold. Other options, such as interactive, are kept. Events recorded earlier are kept
    // too, so a test that installs again in a loop clears them itself.
    void Install(TestAdNetworkOptions options) {
        options.loadDelaySeconds = 0.5f;
        options.showDurationSeconds = 1.0f;
        options.retryDelaySeconds = 2.0f;
        auto owned = std::make_unique<TestAdNetwork>(options);
        // Taken before the move below, which leaves the unique_ptr empty.
        network = owned.get();
        DeviceServices::Of(h.runtime()).SetAdMediation(std::move(owned));
        subscription = network->Subscribe(Recorder());
    }

    // Turns each event into a short string, so that a test can compare the whole sequence, order
    // included, in one go.
    AdMediationListener Recorder() {
        AdMediationListener l;
        l.onSdkInitialized = [this](bool ok, const AdError& e) {
            events.push_back(ok ? "initialized" : "initialize failed " + std::to_string(e.code));
        };
        l.onRewardedAdLoaded = [this](const RewardedAdInfo&) { events.push_back("loaded"); };
        l.onRewardedAdLoadFailed = [this](const AdError& e) {
            events.push_back("load failed " + std::to_string(e.code));
        };
        l.onRewardedAdOpened = [this](const RewardedAdInfo& ad) {
            // Without a placement this is "opened " with its trailing space, as several tests
            // expect.
            events.push_back("opened " + ad.placement);
        };
        l.onRewardedAdOpenFailed = [this](const RewardedAdInfo&, const AdError& e) {
            events.push_back("open failed " + std::to_string(e.code));
        };
        l.onRewardedAdEarned = [this](const RewardedAdInfo&, const AdReward& r) {
            events.push_back(fmt::format("earned {} x{}", r.name, r.amount));
        };
        l.onRewardedAdClosed = [this](const RewardedAdInfo&) { events.push_back("closed"); };
        return l;
    }

    // Brings the network to a loaded advert: one frame for the start to be reported, thirty for
    // the load. The events of both are dropped, so a test sees only what it causes itself.
    void StartAndLoad() {
        network->Initialize({.appKey = "test-app-key"});
        h.Step();
        network->LoadRewardedAd();
        h.Step(30);
        ASSERT_TRUE(network->IsRewardedAdReady());
        events.clear();
    }
};

TEST_F(TestAdNetworkFixture, StartsWithTheCallersAppKeyAndReportsItOnTheNextFrame) {
    AdMediationConfig config{"test-app-key", true, "https://lather.example/privacy", ""};
    network->Initialize(config);
    EXPECT_TRUE(events.empty());  // never from inside the call
    h.Step();
    EXPECT_EQ(events, std::vector<std::string>{"initialized"});
    EXPECT_TRUE(network->initialized());
    EXPECT_EQ(network->config().privacyPolicyAddress, "https://lather.example/privacy");
    EXPECT_TRUE(h.log().Contains("Privacy dialog: privacy policy 'https://lather.example/privacy'"));

    // A second call neither starts the service again nor reports anything.
    network->Initialize(config);
    h.Step();
    EXPECT_EQ(events.size(), 1u);  // once per run
}

TEST_F(TestAdNetworkFixture, AServiceThatFailedToStartLoadsNothing) {
    struct Case {
        const char* appKey;
        bool failInitialization;
    };
    for (const Case c : {Case{"", false}, Case{"test-app-key", true}}) {
        Install({});
        events.clear();
        network->failInitialization = c.failInitialization;
        // With retry on, a load that failed for lack of a started service could come back; the
        // single load failure below shows that it does not.
        network->SetRewardedAdAutoRetry(true);
        network->Initialize({.appKey = c.appKey});
        h.Step();
        network->LoadRewardedAd();
        // Ten seconds, which is five retry delays.
        h.Step(600);  // long enough for several retries, were there any
        ASSERT_EQ(events.size(), 2u) << "app key '" << c.appKey << "'";
        // A search from position 0 that returns 0 means the text starts this way. The code after
        // it is left open.
        EXPECT_EQ(events[0].rfind("initialize failed", 0), 0u);
        EXPECT_EQ(events[1], "load failed " + std::to_string(TestAdNetwork::kNotInitializedError));
        EXPECT_FALSE(network->IsRewardedAdReady());
    }
}

TEST_F(TestAdNetworkFixture, LoadsAfterItsDelayOnTheUnscaledClock) {
    network->Initialize({.appKey = "test-app-key"});
    h.Step();
    // A paused game (time scale 0) still gets its advert.
    Time::SetTimeScale(0);
    network->LoadRewardedAd();
    network->LoadRewardedAd();  // a second request while loading starts nothing new
    // 29 frames are just short of the half second; the next one completes it.
    h.Step(29);
    EXPECT_FALSE(network->IsRewardedAdReady());
    h.Step();
    EXPECT_TRUE(network->IsRewardedAdReady());
    EXPECT_EQ(events, (std::vector<std::string>{"initialized", "loaded"}));
    // Two requests were made, but one load ran.
    EXPECT_EQ(network->loadsStarted(), 1);
    // The time scale is global, so it is put back for the tests that follow.
    Time::SetTimeScale(1);
}

TEST_F(TestAdNetworkFixture, AShownAdOpensThenRewardsThenClosesAfterItsDuration) {
    StartAndLoad();
    network->ShowRewardedAd("double_coins");
    EXPECT_TRUE(events.empty());
    // The advert is used up by the call itself, before any event about it is sent.
    EXPECT_FALSE(network->IsRewardedAdReady());

    h.Step();
    EXPECT_EQ(events, std::vector<std::string>{"opened double_coins"});
    // With the opening frame this makes 59. The sixtieth completes the one second.
    h.Step(58);
    EXPECT_EQ(events.size(), 1u);
    h.Step();
    // The reward comes before the close, both within the same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"opened double_coins", "earned Reward x1", "closed"}));
    // Nothing is loaded in its place unless someone asks.
    EXPECT_EQ(network->adState(), TestAdNetwork::AdState::None);
}

TEST_F(TestAdNetworkFixture, ShowFailuresAreEventsNotCrashes) {
    network->ShowRewardedAd();  // before the service even started
    h.Step();
    EXPECT_EQ(events,
              std::vector<std::string>{"open failed " + std::to_string(TestAdNetwork::kNotReadyError)});

    StartAndLoad();
    network->ShowRewardedAd();
    network->ShowRewardedAd();  // the first is on screen
    // Both calls are answered in this one frame, in the order they were made. The refused one does
    // not disturb the advert on screen.
    h.Step();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "opened ", "open failed " + std::to_string(TestAdNetwork::kAlreadyShowingError)}));

    // The advert on screen has to end before another can be loaded, so first its sixty frames,
    // then thirty for the load.
    h.Step(60);
    network->LoadRewardedAd();
    h.Step(30);
    events.clear();
    network->failShows = true;
    network->ShowRewardedAd();
    // Twice the length of an advert, so an "opened" or "closed" sent by mistake would have shown
    // up.
    h.Step(120);
    EXPECT_EQ(events,
              std::vector<std::string>{"open failed " + std::to_string(TestAdNetwork::kShowFailedError)});
    EXPECT_FALSE(network->IsRewardedAdReady());  // the failed show used the advert up
    // One before the start, two in a row and the one made to fail: refused requests are counted
    // too.
    EXPECT_EQ(network->showsRequested(), 4);
}

TEST_F(TestAdNetworkFixture, AFailedLoadIsTriedAgainOnlyWithAutomaticRetry) {
    for (const bool retry : {false, true}) {
        Install({});
        events.clear();
        network->SetRewardedAdAutoRetry(retry);
        // The first load runs its full half second before it fails.
        network->failLoads = true;
        network->Initialize({.appKey = "test-app-key"});
        h.Step();
        network->LoadRewardedAd();
        h.Step(30);
        EXPECT_EQ(events.back(), "load failed " + std::to_string(TestAdNetwork::kNoFillError));

        // Loads would succeed from here on, so whether an advert turns up depends on the retry
        // alone.
        network->failLoads = false;
        h.Step(120 + 30);  // the retry delay, then a load
        EXPECT_EQ(network->IsRewardedAdReady(), retry) << "retry " << retry;
        // The retry counts as a load of its own.
        EXPECT_EQ(network->loadsStarted(), retry ? 2 : 1);
    }
}

TEST_F(TestAdNetworkFixture, ALoadAskedForWhileTheServiceStartsIsRetriedOnceItHasStarted) {
    TestAdNetworkOptions options;
    // One second, or 60 frames, during which a load is refused as not initialized. Unlike a failed
    // start, a start still under way leaves the retry alive.
    options.initializeDelaySeconds = 1.0f;
    Install(options);
    network->SetRewardedAdAutoRetry(true);
    network->Initialize({.appKey = "test-app-key"});
    network->LoadRewardedAd();
    h.Step(60 + 120 + 30);  // started after 1 s, retried after 2 s, loaded half a second later
    EXPECT_EQ(events,
              (std::vector<std::string>{"load failed " + std::to_string(TestAdNetwork::kNotInitializedError),
                                        "initialized", "loaded"}));
}

TEST_F(TestAdNetworkFixture, HandlersMayCallBackAndHearTheResultOnALaterFrame) {
    network->Initialize({.appKey = "test-app-key"});
    // A listener that shows the advert as soon as it is loaded, and loads again when it closes.
    AdMediationListener eager;
    eager.onSdkInitialized = [this](bool, const AdError&) { network->LoadRewardedAd(); };
    eager.onRewardedAdLoaded = [this](const RewardedAdInfo&) { network->ShowRewardedAd("eager"); };
    eager.onRewardedAdClosed = [this](const RewardedAdInfo&) { network->LoadRewardedAd(); };
    // Held in a variable because the listener is heard only as long as its subscription lasts.
    AdSubscription eagerSubscription = network->Subscribe(eager);

    // One frame reports the start, whose handler asks for the load; thirty more complete it.
    h.Step(1 + 30);
    ASSERT_EQ(events.back(), "loaded");
    // The handler's show request has already changed the state, though its event is still queued.
    // Sending it at once would call listeners from inside a handler.
    EXPECT_EQ(network->adState(), TestAdNetwork::AdState::Showing);
    EXPECT_EQ(network->queuedEventCount(), 1u);  // "opened" waits for the next frame
    h.Step();
    EXPECT_EQ(events.back(), "opened eager");
    h.Step(60);
    EXPECT_EQ(events.back(), "closed");
    // The handler for "closed" asked for the next load within the same frame.
    EXPECT_EQ(network->adState(), TestAdNetwork::AdState::Loading);

    // Unsubscribed listeners hear nothing more, even when the service outlives them.
    eagerSubscription.Reset();
    subscription.Reset();
    events.clear();
    h.Step(30);
    // The load begun by the eager listener finishes without it. The advert stays ready because
    // nobody is left to show it.
    EXPECT_TRUE(network->IsRewardedAdReady());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(network->adState(), TestAdNetwork::AdState::Ready);
}

TEST_F(TestAdNetworkFixture, TheDesktopOverlayRewardsOnlyWhenClosedAfterItsDuration) {
    TestAdNetworkOptions options;
    // With this set, showing an advert puts an overlay on screen that stays until it is closed.
    options.interactive = true;
    Install(options);
    // The touch below depends on this size: 100 pixels in from the right and the top is 720 - 100
    // = 620 and 1280 - 100 = 1180, with y counted upwards.
    h.SetScreen(720, 1280);
    StartAndLoad();

    network->ShowRewardedAd();
    // There as soon as the show call returns, before any frame.
    GameObject* overlay = network->overlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->GetComponent<Canvas>(), nullptr);
    // A scene loaded during the advert must not take the overlay away.
    EXPECT_TRUE(overlay->isPersistent());
    std::vector<std::string> texts;
    for (Text* text : overlay->GetComponentsInChildren<Text>()) texts.push_back(text->text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Test ad"), texts.end());
    ASSERT_NE(overlay->GetComponentInChildren<Button>(), nullptr);

    // Closed early by a touch on the close control (top right, 100 pixels in): no reward.
    h.Step(30);
    // Half a second is left and the text says 1, so the remaining time is rounded up.
    EXPECT_EQ(overlay->GetComponent<TestAdOverlay>()->statusText(), "Reward in 1 s");
    h.Down(620, 1180);
    // Press and release fall in separate frames, so that the button sees both.
    h.Step();
    h.Up(620, 1180);
    h.Step(2);  // the click, then its events on the next frame
    EXPECT_EQ(events, (std::vector<std::string>{"opened ", "closed"}));
    // The first overlay is finished with. The checks below ask the network for the current one
    // instead of using the old pointer.
    EXPECT_EQ(network->overlay(), nullptr);

    // Watched to the end, it waits for the player, then rewards.
    network->LoadRewardedAd();
    h.Step(30);
    events.clear();
    network->ShowRewardedAd();
    // Four seconds, well past the one-second duration: an interactive advert does not close by
    // itself.
    h.Step(240);
    ASSERT_NE(network->overlay(), nullptr);
    EXPECT_EQ(network->overlay()->GetComponent<TestAdOverlay>()->statusText(), "Reward earned: close the ad");
    // The duration has passed but the reward is not sent yet; it comes with the close.
    EXPECT_EQ(events, std::vector<std::string>{"opened "});
    // Presses the button directly, without a touch position.
    ASSERT_TRUE(network->overlay()->GetComponentInChildren<Button>()->Click());
    h.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"opened ", "earned Reward x1", "closed"}));
}

}  // namespace
}  // namespace engine
