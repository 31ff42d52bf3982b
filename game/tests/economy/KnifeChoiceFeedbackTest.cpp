// The knife choice answers every tap: a locked knife says how it unlocks, an open one stands out,
// and the choice is still marked when the panel opens again.
#include <string>
#include <variant>
#include <vector>

#include "ContentFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/KnifeChoiceFeedback.h"
#include "game/tests/ShippedGame.h"

namespace lather {
namespace {

class KnifeChoiceFeedbackTest : public ShippedScenesTest {
protected:
    static constexpr const char* kCard = "Canvas/KnifeSelectionPanel/Card";

    KnifeChoiceFeedback* OpenChoice() {
        if (!h.runtime().LoadSceneNow("SoapCutting")) return nullptr;
        h.Step(2);
        engine::GameObject* card = Find(kCard);
        return card ? card->GetComponent<KnifeChoiceFeedback>() : nullptr;
    }
    // A tap through the pointer at the middle of the element, as a player's finger lands.
    void Tap(const std::string& path) {
        engine::GameObject* object = Find(path);
        ASSERT_TRUE(object) << path;
        test::TapMiddle(h, *object);
    }
    std::string Message() {
        return Find(std::string(kCard) + "/Message")->GetComponent<engine::Text>()->text;
    }
    engine::Color SlotColor(int knife) {
        return Find(std::string(kCard) + "/Knife" + std::to_string(knife))
            ->GetComponent<engine::Image>()
            ->color;
    }
};

TEST_F(KnifeChoiceFeedbackTest, ALockedKnifeSaysHowItUnlocksAndChangesNothing) {
    ASSERT_TRUE(installed);
    KnifeChoiceFeedback* feedback = OpenChoice();
    ASSERT_TRUE(feedback);
    struct Case {
        int knife;
        const char* price;
        const char* day;
    };
    for (const Case& c : {Case{2, "300 coins", "day 2"}, Case{5, "1200 coins", "day 8"}}) {
        Tap(std::string(kCard) + "/Knife" + std::to_string(c.knife));
        EXPECT_NE(Message().find(c.price), std::string::npos) << Message();
        EXPECT_NE(Message().find(c.day), std::string::npos) << Message();
        EXPECT_FALSE(engine::Prefs().HasKey("Knife")) << "a locked knife is not chosen";
        EXPECT_EQ(feedback->chosen(), 0);
    }
}

// The price and the day come from the knife data and the unlock bar: a lock label worded another
// way (a translation, a shorter line) changes nothing of what a tap says.
TEST_F(KnifeChoiceFeedbackTest, ALockSaysThePriceAndDayWhateverItsLabelReads) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(OpenChoice());
    for (int knife = 2; knife <= 5; ++knife) {
        engine::GameObject* label =
            Find(std::string(kCard) + "/Knife" + std::to_string(knife) + "/Lock/HowToGet");
        ASSERT_TRUE(label);
        label->GetComponent<engine::Text>()->text = "Im Laden\noder bald";
    }
    Tap(std::string(kCard) + "/Knife3");
    EXPECT_EQ(Message(),
              "The bread knife is locked: buy it for 500 coins in the shop, or get it free on day 4");
}

// The knife choice quotes the prices the main menu's shop charges, knife by knife.
TEST_F(KnifeChoiceFeedbackTest, ThePricesAreTheShopsPrices) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
    std::vector<int> charged;
    for (int knife = 2; knife <= 5; ++knife) {
        const std::string lock =
            "Canvas/Shop/ShopPanel/Panels/KnivesPanel/Card/Knife" + std::to_string(knife) + "/Lock";
        engine::GameObject* object = Find(lock);
        ASSERT_TRUE(object) << lock;
        int price = -1;
        for (const engine::Binding& call : object->GetComponent<engine::Button>()->onClick.persistentCalls) {
            if (call.method == "KnifeBuy") price = std::get<int>(call.argument);
        }
        charged.push_back(price);
    }
    KnifeChoiceFeedback* feedback = OpenChoice();
    ASSERT_TRUE(feedback);
    ASSERT_EQ(feedback->shopPrices.size(), 6u);
    EXPECT_EQ(std::vector<int>(feedback->shopPrices.begin() + 2, feedback->shopPrices.end()), charged);
}

TEST_F(KnifeChoiceFeedbackTest, TheChosenKnifeStandsOutAndIsStillMarkedNextTime) {
    ASSERT_TRUE(installed);
    KnifeChoiceFeedback* feedback = OpenChoice();
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->chosen(), 0) << "with nothing stored, the first knife is the one in hand";
    Tap(std::string(kCard) + "/Knife1");
    EXPECT_EQ(engine::Prefs().GetInt("Knife"), 1);
    EXPECT_EQ(feedback->chosen(), 1);
    EXPECT_EQ(SlotColor(1), feedback->chosenColor);
    EXPECT_EQ(SlotColor(0), engine::Color(1));
    EXPECT_NE(Message().find("santoku"), std::string::npos) << Message();

    // A new session asks again, with the stored knife marked.
    GameManager::KnifeSelection = 0;
    feedback = OpenChoice();
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->chosen(), 1);
    EXPECT_EQ(SlotColor(1), feedback->chosenColor);
    EXPECT_EQ(SlotColor(0), engine::Color(1));
}

}  // namespace
}  // namespace lather
