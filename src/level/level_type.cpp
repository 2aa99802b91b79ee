/*
 * Keeps the text names of the level kinds in two places: a table the reflection layer reads for
 * LevelType::Type, and a switch for logs. A reset hook puts the class-wide level type back to
 * NORMAL.
 */
#include "level/level_type.h"

#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
eng::ResetHook resetType{"LevelType", [] { LevelType::type = LevelType::Type::NORMAL; }};

struct RegisterNames {
  RegisterNames() {
    using T = LevelType::Type;
    // A new enumerator needs an entry here and a case in LevelTypeName.
    eng::EnumNames<T>::names = {
        {T::NORMAL, "NORMAL"},       {T::BONUS, "BONUS"}, {T::LUCKY_SHOT, "LUCKY_SHOT"},
        {T::MINI_GAME, "MINI_GAME"}, {T::PVP, "PVP"},     {T::EXCLUSIVE, "EXCLUSIVE"}};
  }
} registerNames;
}  // namespace

const char* LevelTypeName(LevelType::Type type) {
  switch (type) {
    case LevelType::Type::NORMAL:
      return "NORMAL";
    case LevelType::Type::BONUS:
      return "BONUS";
    case LevelType::Type::LUCKY_SHOT:
      return "LUCKY_SHOT";
    case LevelType::Type::MINI_GAME:
      return "MINI_GAME";
    case LevelType::Type::PVP:
      return "PVP";
    case LevelType::Type::EXCLUSIVE:
      return "EXCLUSIVE";
  }
  // Reached by a number that matches no enumerator.
  return "UNKNOWN";
}

}  // namespace golf
