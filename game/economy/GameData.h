#pragma once

namespace lather {

// The coin and gem balances as properties. The daily rewards add through it; every other earning or
// spending step writes "coins" in the store directly, so the getters read the store each time and
// the in-memory copies can never write an old balance back.
class GameData {
public:
    static constexpr const char* CoinPrefName = "coins";
    static constexpr const char* GemPrefName = "Gems";

    static int Coins();
    static void SetCoins(int value);
    static int Gems();
    static void SetGems(int value);

private:
    static inline int _coins = 0;
    static inline int _gems = 0;
};

}  // namespace lather
