#pragma once
// The kind of level the game scene plays. Class-wide and kept across scene loads
// for the whole run (never stored); the menus, the match and the level loader set it.

namespace golf {

class LevelType {
 public:
  // Stored and replayed by number: only ever add at the end.
  enum class Type { NORMAL = 0, BONUS = 1, LUCKY_SHOT = 2, MINI_GAME = 3, PVP = 4, EXCLUSIVE = 5 };

  static inline Type type = Type::NORMAL;
};

// "NORMAL", "LUCKY_SHOT", ... for logs and probes.
const char* LevelTypeName(LevelType::Type type);

}  // namespace golf
