#pragma once
// What the heads-up display writes: the shots caption, which colour the bar of
// shots left takes, and the level number.

#include <string>

namespace golf::shots_caption {

enum class BarColor { Full, Half, LastShot };

// "Shots " + left + "/" + allowed, left = allowed - played (may go negative when a
// counter is changed from outside; it is shown as it is).
std::string Caption(int shotsAllowed, int shotsPlayed);
// One shot left or fewer: last shot; more than half played: half; else full.
BarColor Bar(int shotsAllowed, int shotsPlayed);
// At least two digits: 5 -> "05", 123 -> "123", -5 -> "-05".
std::string LevelNumber(int level);

}  // namespace golf::shots_caption
