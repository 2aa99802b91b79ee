#pragma once
// The rules of a match, free of scenes so they can be read and tested on their own: who
// has won after each finished stroke or holing, how the countdown reads, when the dial
// changes colour, and what the stake and the payouts are.

#include <optional>
#include <string>

namespace golf::match {

enum class Outcome { Win, Lose, Draw };

// Both sides' strokes and holings, from the player's point of view.
struct Score {
  int playerShots = 0;
  int opponentShots = 0;
  bool playerPot = false;
  bool opponentPot = false;

  // A stroke of one side ended without holing. Returns the decision, if there is one.
  std::optional<Outcome> ShotPlayed(bool player);
  // One side holed (the holing stroke counts). Returns the decision, if there is one.
  std::optional<Outcome> Pot(bool player);

 private:
  std::optional<Outcome> BothHoled() const;
};

// "MM : SS" of the seconds left (floors, at least two digits each).
std::string TimerText(float secondsLeft);
// "SHOTS : 03".
std::string ShotsText(int shots);

// The dial's colour band for the ratio of time left: 0 full, 1 half (from 0.66),
// 2 empty (from 0.33).
int DialBand(float ratioLeft);

// The pot of a match from the menu's lobby; the result panel pays out the same.
inline constexpr int kLobbyPot = 100;

// Each side's stake for a pot (integer division).
inline int Stake(int pot) { return pot / 2; }
// Coins a result credits on the result panel, before and after the doubling advert.
int Payout(Outcome result, int pot);
int DoubledExtra(Outcome result, int pot);

}  // namespace golf::match
