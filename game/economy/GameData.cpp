/*
 * Each getter refreshes the copy in memory from the store and each setter writes both, so the
 * store decides; an unwritten balance reads as 0.
 */
#include "game/economy/GameData.h"

#include "engine/store/Store.h"

namespace lather {

int GameData::Coins() {
    _coins = engine::Prefs().GetInt(CoinPrefName, 0);
    return _coins;
}

void GameData::SetCoins(int value) {
    _coins = value;
    engine::Prefs().SetInt(CoinPrefName, value);
}

int GameData::Gems() {
    _gems = engine::Prefs().GetInt(GemPrefName, 0);
    return _gems;
}

void GameData::SetGems(int value) {
    _gems = value;
    engine::Prefs().SetInt(GemPrefName, value);
}

}  // namespace lather
