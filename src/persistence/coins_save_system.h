#pragma once
// The coin balance, kept as a PlayerCoins record under "Player Coins" and flushed on
// every change. No state of its own: every call reads or writes the store.

#include <string_view>

namespace golf {

class CoinsSaveSystem {
 public:
  // Despite the name, a stored-settings key.
  static constexpr std::string_view FILENAME = "Player Coins";
  static constexpr int INITIAL_COINS = 500;

  // Stores the balance as given (no clamping) and flushes.
  static void SaveCoins(int coins);
  // The stored balance; a fresh installation (or blank or damaged text) is given
  // INITIAL_COINS, stored at once.
  static int LoadCoins();
  // Deletes "Player Coins" (and flushes) when it exists.
  static void ResetCoins();
};

}  // namespace golf
