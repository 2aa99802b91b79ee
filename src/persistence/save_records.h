#pragma once
// The records the save stores keep as compact JSON text, members in this order:
//   PlayerCoins        {"coins":500}
//   KitsData           {"kitAvailable":[{"kitCode":"classic","isAvailable":true},...]}
//   ModeUnlocked       {"isModeUnlocked":[true,false,false]}     (ModeSaveSystem)
//   LevelAvailability  {"isLevelAvailable":false}                (LevelSaveSystem)

#include <string>
#include <tuple>
#include <vector>

#include "platform/storage/json_record.h"

namespace golf {

struct PlayerCoins {
  int coins = 0;
  static auto JsonMembers() { return std::tuple{eng::JsonMember("coins", &PlayerCoins::coins)}; }
};

struct KitAvailable {
  std::string kitCode;
  bool isAvailable = false;
  static auto JsonMembers() {
    return std::tuple{eng::JsonMember("kitCode", &KitAvailable::kitCode),
                      eng::JsonMember("isAvailable", &KitAvailable::isAvailable)};
  }
};

struct KitsData {
  std::vector<KitAvailable> kitAvailable;
  static auto JsonMembers() {
    return std::tuple{eng::JsonMember("kitAvailable", &KitsData::kitAvailable)};
  }
};

}  // namespace golf
