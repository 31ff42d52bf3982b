/*
 * Plays the shipped SoapFilling scene from the choice of a mold to the cutting scene, then checks
 * the locks on items and molds. Molds and items are mostly picked by calling the scene's
 * controller, while swipes, jug drags and advert taps go through the pointer. The order matters:
 * the mold slides in first, then an item is picked, and a downward swipe drops it and starts the
 * mold's chain of activities. The store ties the parts together: choices, opened gifts and bought
 * molds are kept there under string keys and survive a scene load.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "MakingFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/TestAdNetwork.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/ads/RewardedButton.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/GameManager.h"
#include "game/cutting/SoapMakingCutController.h"
#include "game/making/FilledJoinMeshController.h"
#include "game/making/MainObjectJugController.h"
#include "game/making/MoldController.h"
#include "game/making/SoapFillingController.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// The shipped "SoapFilling" scene and its cutting scene.
class SoapFillingSceneTest : public ShippedMakingTest {
protected:
    // EXPECT is used because ASSERT does not compile in a function that returns a value. A scene
    // without its controller gives null, which the callers check. The step lets the loaded objects
    // start before they are used.
    SoapFillingController* Enter() {
        EXPECT_TRUE(installed);
        EXPECT_TRUE(h.runtime().LoadSceneNow("SoapFilling"));
        h.Step();
        return SoapFillingController::Instance.Get();
    }

    // A mold picked and slid in, then an item picked: the item waits above the mold.
    SoapFillingController* ItemWaiting(int mold, int item) {
        SoapFillingController* scene = Enter();
        if (!scene) return nullptr;
        scene->MoldGeneration(mold);
        // The first test below finds the slide unfinished at 0.5 s and over by 1.1 s, so this wait
        // ends with the mold in place.
        h.StepSeconds(1.1f);
        scene->ItemGeneration(item);
        h.Step();
        return scene;
    }
};

TEST_F(SoapFillingSceneTest, TheMoldIsSavedAtOnceAndTheItemsComeAfterItsSlide) {
    SoapFillingController* scene = Enter();
    ASSERT_TRUE(scene);
    scene->MoldGeneration(2);
    // Nothing has been stepped since the pick, so the key must have been written inside the call
    // itself.
    EXPECT_EQ(engine::Prefs().GetInt("MakingSoap"), 2);
    EXPECT_FALSE(Shown(scene->MoldSelection));
    h.StepSeconds(0.5f);
    EXPECT_FALSE(Shown(scene->ItemSelection)) << "the mold is still on its way";
    h.StepSeconds(0.6f);
    EXPECT_TRUE(Shown(scene->ItemSelection));
    // The slide ends at local x 0.
    EXPECT_NEAR(scene->currentMold->transform().localPosition().x, 0, 1e-5f);
    EXPECT_EQ(scene->LiquidMat->color(), MoldController::Instance->FirstColor);
}

TEST_F(SoapFillingSceneTest, BadIndicesAreReportedAndKeepWhatWasWritten) {
    SoapFillingController* scene = Enter();
    ASSERT_TRUE(scene);
    // Index 7 lies past the end of the mold list, and -1 further down lies before the start of the
    // item list.
    scene->MoldGeneration(7);
    h.Step();
    // This differs from SoapMaking, where an index beyond the list leaves the key unset.
    EXPECT_EQ(engine::Prefs().GetInt("MakingSoap"), 7) << "the key is written before the spawn";
    EXPECT_FALSE(scene->currentMold);
    EXPECT_FALSE(Shown(scene->MoldSelection));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "FilingMolds has no mold at 7"), 1);
    scene->ItemGeneration(-1);
    EXPECT_FALSE(scene->currentItem);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Items has no item at -1"), 1);
}

TEST_F(SoapFillingSceneTest, OnlyADownwardSwipeOffTheInterfaceDropsTheItemAndStartsTheChain) {
    SoapFillingController* scene = ItemWaiting(0, 3);
    ASSERT_TRUE(scene);
    EXPECT_EQ(engine::Prefs().GetInt("FillingItem"), 3);
    ASSERT_TRUE(scene->currentItem);
    // The item is a child of the mold, yet ItemPosValue is compared with its world position, not
    // its local one.
    EXPECT_TRUE(scene->currentItem->transform().IsChildOf(scene->currentMold->transform()));
    EXPECT_NEAR(
        glm::distance(scene->currentItem->transform().position(), MoldController::Instance->ItemPosValue), 0,
        1e-4f);
    EXPECT_TRUE(Shown(scene->ItemPlacingIndication));
    // The mold starts without StartDefault: nothing runs before the drop.
    EXPECT_EQ(MoldController::Instance->currentActivitynum, 0);

    struct Case {
        const char* what;
        float x, y, dx, dy;
    };
    // Pointer y grows upward, so a negative dy is a downward swipe. A drag makes six moves: the
    // first two cases cover 120 px, the third only 48, from y 1880 to 1832, so that it stays on
    // the interface at the top of the screen. Steps of 20 px would carry it down to 1760.
    const Case ignored[] = {{"a swipe up", 540, 900, 0, 20},
                            {"a swipe sideways", 540, 900, 20, 0},
                            {"a swipe down over the interface", 600, 1880, 0, -8}};
    for (const Case& c : ignored) {
        Drag(c.x, c.y, c.dx, c.dy);
        // The cases share one scene, so an item dropped by one of them would spoil those that
        // follow.
        EXPECT_TRUE(scene->itemWaitsForDrop()) << c.what;
    }
    // The accepted swipe runs from y 1100 to 980, clear of the interface.
    Drag(540, 1100, 0, -20);
    EXPECT_FALSE(scene->itemWaitsForDrop());
    EXPECT_FALSE(Shown(scene->ItemPlacingIndication));
    h.StepSeconds(1.0f);
    EXPECT_NEAR(scene->currentItem->transform().localPosition().y, 0, 1e-5f);
    // The drop reports an end to the mold although no activity was running. That spawns the first
    // activity, the jug, and moves the counter from 0 to 1.
    EXPECT_EQ(MoldController::Instance->currentActivitynum, 1);
    EXPECT_NE(engine::FindObjectOfType<MainObjectJugController>(), nullptr);
    // A second swipe after the drop does nothing more.
    Drag(540, 1100, 0, -20);
    h.Step();
    // A second drop would report another end and bring the counter to 2.
    EXPECT_EQ(MoldController::Instance->currentActivitynum, 1);
}

TEST_F(SoapFillingSceneTest, TheFilledSoapKeepsItsItemWhenTheMoldMovesAway) {
    SoapFillingController* scene = ItemWaiting(1, 0);
    ASSERT_TRUE(scene);
    Drag(540, 1100, 0, -20);
    ASSERT_TRUE(h.StepUntil([&] { return Shown(scene->JugRotationIndication); }, 300));
    // The hint shows that the jug is ready; this drag from x 600 to 480 tilts it.
    Drag(600, 900, -20, 0);
    ASSERT_TRUE(
        h.StepUntil([] { return engine::FindObjectOfType<FilledJoinMeshController>() != nullptr; }, 900));
    // The join controller can be found as soon as it is spawned; the extra frame gives it time to
    // set up the joined soap.
    h.Step();
    MoldController* mold = MoldController::Instance.Get();
    engine::GameObject* joined = mold->FinalMesh.Get();
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->activeInHierarchy());
    EXPECT_FALSE(Shown(mold->FirstBlendShape));
    EXPECT_EQ(joined->transform().parent(), nullptr) << "set free of the mold";
    EXPECT_TRUE(scene->currentItem->transform().IsChildOf(joined->transform()));
    const engine::Vector3 itemAt = scene->currentItem->transform().position();
    // The mold is shoved aside by hand: an item still parented to it would travel along instead of
    // staying within 1e-5 of its place.
    scene->currentMold->transform().SetLocalPosition({-2, 0, 0});
    h.Step();
    EXPECT_NEAR(glm::distance(scene->currentItem->transform().position(), itemAt), 0, 1e-5f);

    // The joined soap's clip moves the mold away and leaves for the filled soap's cutting scene.
    ASSERT_TRUE(
        h.StepUntil([] { return engine::SceneManager::GetActiveScene().name == "SoapFillingCut"; }, 600));
    h.Step();
    // The filled soap's cutting scene is run by the same controller class as SoapMakingCut.
    SoapMakingCutController* cut = SoapMakingCutController::Instance.Get();
    ASSERT_TRUE(cut);
    ASSERT_TRUE(cut->CurrentItem);
    // rfind from position 0 is a starts-with test, so whatever follows Duck in the name does not
    // matter. Item 0 was picked before the load and has to turn up here.
    EXPECT_EQ(cut->CurrentItem->name().rfind("Duck", 0), 0u) << cut->CurrentItem->name();
    EXPECT_TRUE(cut->CurrentItem->transform().IsChildOf(cut->CurrentSoap->transform()));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, ""), 0);
}

// Two of the items are covered by an overlay that one watched advert opens for good, each under its
// own key; an advert that pays nothing leaves the overlay and the other items to pick.
class AdvertLockTest : public SoapFillingSceneTest {
protected:
    engine::GameObject* Find(const std::string& path) { return test::FindPath(h.runtime(), path); }
    engine::TestAdNetwork& network() { return *engine::DeviceServices::Of(h.runtime()).testAdNetwork(); }
    // Gift(4) gives "Canvas/ItemSelection/Card/Gift4"; the tests add "/Lock" for the overlay on
    // that card.
    static std::string Gift(int n) { return "Canvas/ItemSelection/Card/Gift" + std::to_string(n); }
    // The scene with a mold slid in and the items on show; the first advert has loaded by then.
    void ShowItems() {
        // Enter loads the scene again, so a second call is a new visit with the same store. That
        // is how the test tells a lasting unlock from one that lives only in the scene.
        SoapFillingController* scene = Enter();
        ASSERT_TRUE(scene);
        scene->MoldGeneration(0);
        h.StepSeconds(1.2f);
        ASSERT_TRUE(Shown(scene->ItemSelection));
    }
    void Tap(const std::string& path) { test::TapMiddle(h, *Find(path)); }
};

// The three ways an advert can go; ToTheEnd alone opens the item.
enum class Watched { ToTheEnd, ClosedEarly, FailedToShow };

// One row per run: the number of the gift's card, the store key written out in full, and how the
// advert goes.
struct AdvertLockCase {
    const char* name;
    int gift;
    const char* key;
    Watched watched;
};

// Test names show the case, not its bytes.
void PrintTo(const AdvertLockCase& c, std::ostream* os) {
    *os << c.name;
}

class AdvertLockCases : public AdvertLockTest, public ::testing::WithParamInterface<AdvertLockCase> {};

TEST_P(AdvertLockCases, OneWatchedAdvertOpensTheItemForGoodAndAnythingLessLeavesTheOthersToPick) {
    const AdvertLockCase c = GetParam();
    // The two locked gifts are 4 and 5: testing 4 makes 5 the other one, and testing 5 makes it 4.
    const int other = c.gift == 4 ? 5 : 4;
    ShowItems();
    ASSERT_TRUE(Shown(Find(Gift(c.gift) + "/Lock")));
    ASSERT_TRUE(Shown(Find(Gift(other) + "/Lock")));
    // This has to be set before the tap, since the tap is what asks for the advert.
    network().failShows = c.watched == Watched::FailedToShow;
    // The overlay takes the finger: the item under it is not picked.
    Tap(Gift(c.gift));
    EXPECT_FALSE(engine::Prefs().HasKey("FillingItem"));
    // Closing after 2 s cuts the advert short; the other outcomes go straight on to the long wait,
    // in which a watched advert runs out.
    if (c.watched == Watched::ClosedEarly) {
        h.StepSeconds(2.0f);
        network().CloseShownAd();
    }
    h.StepSeconds(5.2f);
    const bool opened = c.watched == Watched::ToTheEnd;
    EXPECT_EQ(Shown(Find(Gift(c.gift) + "/Lock")), !opened);
    // The default of 0 makes a key that was never written read as not opened.
    EXPECT_EQ(engine::Prefs().GetInt(c.key, 0), opened ? 1 : 0);
    EXPECT_TRUE(Shown(Find(Gift(other) + "/Lock"))) << "the other item has a key of its own";
    // The way on: the opened item, or else an item no overlay covers.
    const int pick = opened ? c.gift : 0;
    Tap(Gift(pick));
    // The default of -1 tells a missing key from a stored 0, which is a valid item.
    EXPECT_EQ(engine::Prefs().GetInt("FillingItem", -1), pick);
    // The next visit: opened for good, or still offered for an advert.
    ShowItems();
    EXPECT_EQ(Shown(Find(Gift(c.gift) + "/Lock")), !opened);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, ""), 0);
}

// The paying outcome is tried on both gifts and each failing one on a single gift. The last
// argument turns the row's name into the test's suffix, which has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Gifts, AdvertLockCases,
    ::testing::Values(AdvertLockCase{"RingWatched", 4, "SoapFillingGift4Rewarded", Watched::ToTheEnd},
                      AdvertLockCase{"FishWatched", 5, "SoapFillingGift5Rewarded", Watched::ToTheEnd},
                      AdvertLockCase{"ClosedEarly", 4, "SoapFillingGift4Rewarded", Watched::ClosedEarly},
                      AdvertLockCase{"FailedToShow", 5, "SoapFillingGift5Rewarded", Watched::FailedToShow}),
    [](const ::testing::TestParamInfo<AdvertLockCase>& info) { return std::string(info.param.name); });

TEST_F(SoapFillingSceneTest, TheBotFillsASoapCutsItAndComesBack) {
    ASSERT_TRUE(installed);
    engine::Random::Seed(6);
    StartBot();
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapFilling"));
    ASSERT_TRUE(
        h.StepUntil([] { return engine::SceneManager::GetActiveScene().name == "SoapFillingCut"; }, 4000));
    // The bot's choice depends on the seed, so the test asks only that some item was stored.
    EXPECT_TRUE(engine::Prefs().HasKey("FillingItem"));
    ASSERT_TRUE(
        h.StepUntil([] { return engine::SceneManager::GetActiveScene().name == "SoapCutting"; }, 6000));
    EXPECT_GE(engine::Prefs().GetInt("coins"), 20);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, ""), 0);
}

}  // namespace
}  // namespace lather

namespace lather {
namespace {

// Molds bought in the shop open in the choice panels: a lock overlay there shares its item key with
// the shop's; the rounded box is open to every player.
class MoldLocksTest : public ShippedMakingTest {
protected:
    // The path starts below the Canvas. A missing canvas or path gives null, and an overlay that
    // is switched off has to be found too, as Item9's is.
    engine::GameObject* Lock(const std::string& path) {
        engine::GameObject* canvas = h.runtime().Find("Canvas");
        engine::Transform* lock = canvas ? canvas->transform().Find(path) : nullptr;
        return lock ? &lock->gameObject() : nullptr;
    }
};

TEST_F(MoldLocksTest, ABoughtMoldOpensInItsSceneAndTheStarterMoldIsOpen) {
    ASSERT_TRUE(installed);
    struct Case {
        const char* scene;
        const char* card;  // the panel's card: "Shop" for making molds, "FillingShop" for filling molds
    };
    for (const Case c :
         {Case{"SoapMaking", "MoldsSelection/Shop"}, Case{"SoapFilling", "MoldSelection/FillingShop"}}) {
        SCOPED_TRACE(c.scene);
        // The card's own name is what follows the slash: "MoldsSelection/Shop" gives "Shop" and
        // "MoldSelection/FillingShop" gives "FillingShop".
        const std::string shopCard = std::string(c.card).substr(std::string(c.card).find('/') + 1);
        ASSERT_TRUE(h.runtime().LoadSceneNow(c.scene));
        h.Step();
        ASSERT_TRUE(Lock(std::string(c.card) + "/Item4/Lock"));
        // activeSelf reads the overlay's own switch, so the answer does not depend on whether the
        // panel around it is showing.
        EXPECT_TRUE(Lock(std::string(c.card) + "/Item4/Lock")->activeSelf())
            << "the cylinder is not bought yet";
        EXPECT_FALSE(Lock(std::string(c.card) + "/Item9/Lock")->activeSelf())
            << "the rounded box is everybody's";

        // The key joins the overlay's name with those of its parent and grandparent: "LockItem4
        // (Transform)Shop (Transform)" in SoapMaking. The card's name is part of it, so the
        // purchase in the first round does not open the filling mold in the second.
        const std::string cylinderKey = "LockItem4 (Transform)" + shopCard + " (Transform)";
        ASSERT_FALSE(engine::Prefs().HasKey(cylinderKey));
        engine::Prefs().SetInt(cylinderKey, 1);
        // The store outlives the load, so the overlays of the new scene start with the key already
        // set.
        ASSERT_TRUE(h.runtime().LoadSceneNow(c.scene));
        h.Step();
        EXPECT_FALSE(Lock(std::string(c.card) + "/Item4/Lock")->activeSelf()) << "bought in the shop";
    }
}

}  // namespace
}  // namespace lather
