/*
 * Turns the balance into a JSON record and back through SaveKeys::PlayerCoins, whose Set flushes
 * at once or, inside an open SaveBatch, at the end of the outermost one.
 */
#include "persistence/coins_save_system.h"

#include "persistence/save_keys.h"
#include "persistence/save_records.h"
#include "persistence/stored_record.h"

namespace golf {

static_assert(CoinsSaveSystem::FILENAME == "Player Coins");

void CoinsSaveSystem::SaveCoins(int coins) {
  SaveKeys::PlayerCoins.Set(eng::JsonRecord::Write(PlayerCoins{coins}));
}

int CoinsSaveSystem::LoadCoins() {
  if (auto record = ReadStoredRecord<PlayerCoins>(SaveKeys::PlayerCoins, "starting from 500 coins"))
    return record->coins;
  // Reached when no record could be read; storing 500 here gives the next load a record to find.
  SaveCoins(INITIAL_COINS);
  return INITIAL_COINS;
}

void CoinsSaveSystem::ResetCoins() {
  if (SaveKeys::PlayerCoins.Exists()) SaveKeys::PlayerCoins.Delete();
}

}  // namespace golf
