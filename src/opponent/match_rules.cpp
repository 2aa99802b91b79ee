/*
 * Keeps the score of a two-sided match and turns scores, times and pots into decisions, labels and
 * coin amounts. Score decides as early as it can: ShotPlayed and Pot compare the strokes so far
 * with the best the other side can still reach, and BothHoled settles what is left once both are
 * in.
 */
#include "opponent/match_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace golf::match {

std::optional<Outcome> Score::BothHoled() const {
  if (playerShots < opponentShots) return Outcome::Win;
  if (playerShots > opponentShots) return Outcome::Lose;
  return Outcome::Draw;
}

std::optional<Outcome> Score::ShotPlayed(bool player) {
  if (player) {
    if (playerPot) return std::nullopt;
    // With the opponent in after 3, a third miss decides it: holing next would take 4.
    ++playerShots;
    // The opponent is in: the player can no longer beat it.
    if (opponentPot && playerShots >= opponentShots) return Outcome::Lose;
  } else {
    if (opponentPot) return std::nullopt;
    ++opponentShots;
    if (playerPot && opponentShots >= playerShots) return Outcome::Win;
  }
  return std::nullopt;
}

std::optional<Outcome> Score::Pot(bool player) {
  if (player) {
    if (playerPot) return std::nullopt;
    playerPot = true;
    ++playerShots;
    // An opponent still out needs at least one more stroke. If both have played 3 the player wins;
    // if the opponent has played 2 it can still draw, so play goes on.
    if (!opponentPot && opponentShots >= playerShots) return Outcome::Win;
  } else {
    if (opponentPot) return std::nullopt;
    opponentPot = true;
    ++opponentShots;
    if (!playerPot && playerShots >= opponentShots) return Outcome::Lose;
  }
  if (playerPot && opponentPot) return BothHoled();
  return std::nullopt;
}

std::string TimerText(float secondsLeft) {
  const float t = std::max(secondsLeft, 0.f);
  char buf[32];
  // 125.7 seconds read "02 : 05"; negative time was raised to zero above.
  std::snprintf(buf, sizeof buf, "%02d : %02d", int(std::floor(t / 60.f)),
                int(std::floor(std::fmod(t, 60.f))));
  return buf;
}

std::string ShotsText(int shots) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "SHOTS : %02d", shots);
  return buf;
}

int DialBand(float ratioLeft) {
  if (ratioLeft <= 0.33f) return 2;
  if (ratioLeft <= 0.66f) return 1;
  return 0;
}

int Payout(Outcome result, int pot) {
  switch (result) {
    case Outcome::Win:
      return pot;
    case Outcome::Draw:
      // An odd pot rounds down: a pot of 5 returns 2.
      return Stake(pot);
    case Outcome::Lose:
      return 0;
  }
  return 0;
}

int DoubledExtra(Outcome result, int pot) { return result == Outcome::Win ? pot : Stake(pot); }

}  // namespace golf::match
