/*
 * Pays the level's reward from a coroutine that Start launches through addCoins. Another call to
 * addCoins draws a new pay and adds that to the balance too.
 */
#include "game/cutting/CurrentLevelCoinsGeneration.h"

#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "game/economy/CoinBalance.h"
#include "game/economy/getTopBarInfo.h"
#include "game/state/StoreKeys.h"

namespace lather {

void CurrentLevelCoinsGeneration::Awake() {
    if (!Instance) Instance = this;
}

void CurrentLevelCoinsGeneration::Start() {
    addCoins();
}

void CurrentLevelCoinsGeneration::addCoins() {
    StartCoroutine(CountUp());
}

engine::Routine CurrentLevelCoinsGeneration::CountUp() {
    using namespace std::chrono_literals;
    // The upper bound is exclusive, hence the + 1 that lets 50 be drawn.
    const int pay = engine::Random::Range(kLowestPay, kHighestPay + 1);
    Write(keys::kThisSession, pay);
    // A pay of 50 takes 31 steps, about 1.5 seconds.
    for (int shown = kLowestPay; shown <= pay; ++shown) {
        if (engine::Text* text = CurrentCoinsText.Get()) text->text = std::to_string(shown);
        // The balance is paid one step before the count ends (at once when there is only one step).
        if (shown == pay - 1 || pay == kLowestPay) {
            // A pay of 35 lands here when 34 is shown. A pay of 20 has no step at 19, so the
            // second test catches it on its single step.
            const int total = AddToCoinBalance(pay);
            if (getTopBarInfo* topBar = getTopBarInfo::Instance.Get()) {
                if (engine::Text* coins = topBar->Coins.Get()) coins->text = std::to_string(total);
            }
        }
        co_await engine::Delay{50ms};
    }
}

void CurrentLevelCoinsGeneration::Describe(engine::TypeInfo<CurrentLevelCoinsGeneration>& type) {
    type.field("CurrentCoinsText", &CurrentLevelCoinsGeneration::CurrentCoinsText)
        .method("addCoins", &CurrentLevelCoinsGeneration::addCoins);
}

}  // namespace lather
