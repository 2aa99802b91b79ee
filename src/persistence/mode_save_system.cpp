/*
 * Answers and changes which modes are open by reading the whole stored record, editing a copy and
 * writing it back. CheckMode and UnlockMode get that copy from Current, which first creates or
 * lengthens the record, so even a query can write to the store. No copy is kept between calls.
 */
#include "persistence/mode_save_system.h"

#include <algorithm>

#include "menus/menu_manager.h"
#include "persistence/save_keys.h"
#include "persistence/stored_record.h"
#include "platform/core/log.h"

namespace golf {

static_assert(ModeSaveSystem::FILENAME == "Modes Data");

namespace {

constexpr int kDefaultModes = 3;

void Store(const ModeSaveSystem::ModeUnlocked& record) {
  SaveKeys::ModesData.Set(eng::JsonRecord::Write(record));
}

// The stored record, created or grown to the mode count first.
ModeSaveSystem::ModeUnlocked Current() {
  // At least 1, because a fresh record sets entry 0 even when the menu reports 0 modes.
  const size_t total = size_t(std::max(1, ModeSaveSystem::TotalModes()));
  auto stored = ReadStoredRecord<ModeSaveSystem::ModeUnlocked>(
      SaveKeys::ModesData, "starting again with only the first mode");
  if (!stored) {
    ModeSaveSystem::ModeUnlocked fresh;
    fresh.isModeUnlocked.assign(total, false);
    fresh.isModeUnlocked[0] = true;
    Store(fresh);
    return fresh;
  }
  // Only grows: 3 entries with a total of 5 gain two false ones, while 5 entries with a total of 3
  // keep their unlocks.
  if (stored->isModeUnlocked.size() < total) {
    stored->isModeUnlocked.resize(total, false);
    Store(*stored);
  }
  return *stored;
}

}  // namespace

int ModeSaveSystem::TotalModes() {
  if (MenuManager* menu = MenuManager::instance.get()) return menu->totalModes;
  return kDefaultModes;
}

bool ModeSaveSystem::CheckMode(int index) {
  if (index == 0) return true;
  const ModeUnlocked record = Current();
  if (index < 0 || size_t(index) >= record.isModeUnlocked.size()) return false;
  return record.isModeUnlocked[size_t(index)];
}

void ModeSaveSystem::UnlockMode(int index) {
  if (index < 0) {
    eng::Log::Warning("save", "mode ", index, " does not exist; nothing unlocked");
    return;
  }
  if (CheckMode(index)) return;
  ModeUnlocked record = Current();
  // Index 6 on a 3-entry record grows it to 7, leaving 3 to 5 locked.
  if (size_t(index) >= record.isModeUnlocked.size())
    record.isModeUnlocked.resize(size_t(index) + 1, false);
  record.isModeUnlocked[size_t(index)] = true;
  Store(record);
}

void ModeSaveSystem::ResetModesProgress() {}

}  // namespace golf
