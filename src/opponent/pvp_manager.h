#pragma once
// The match's lobby (menu scene) and its result panel (game scene): the player's
// avatar, the simulated search for an opponent, the stake each side puts into the pot,
// the payout of the pot after the match and the advert that doubles it.
//
// The stake is held across the scene change (`stakeHeld`) until the result pays it out
// or a dropped connection hands it back, so it is never lost to a failed connection.

#include <string>
#include <vector>

#include "opponent/match_rules.h"
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace golf {

class CoinsSpawner;

class PvP_Manager : public eng::Component {
 public:
  enum class Result { Win = 0, Lose = 1, Draw = 2 };

  std::vector<std::string> _avatars;      // picture names; indices are avatar numbers
  std::vector<eng::Color> _avatarColors;  // tint of each avatar picture
  std::vector<eng::Ref<eng::Image>> _avatarSelections;
  eng::Ref<eng::Image> _playerAvatarImage, _opponentAvatarImage;
  eng::Ref<eng::Text> _coinsText;
  // The coins that fly: in the lobby from both sides' places into the pot
  // (`_coinsBurst` aimed at the pot); on the result panel out of the pot to the player
  // (`_coinsBurst` aimed at the player's avatar) or the opponent (`_opponentCoinsBurst`).
  eng::Ref<CoinsSpawner> _coinsBurst, _opponentCoinsBurst;
  eng::Ref<eng::GameObject> _coinsTarget;  // the pot
  eng::Ref<eng::GameObject> _playerCoinsPlace, _opponentCoinsPlace;
  int _coinsInBurst = 12;
  eng::Ref<eng::GameObject> _playerWin, _opponentWin, _matchDraw;
  eng::Color _selectedAvatar = eng::Color::Bytes(255, 204, 51);
  eng::Color _unselectedAvatar = eng::Color::Bytes(255, 255, 255, 60);
  float _minSearchDuration = 2.f, _maxSearchDuration = 4.f;
  int _coins = 100;
  float _coinsDuration = 1.2f;
  int _menuSceneIndex = 1, _gameSceneIndex = 2;
  // The match course the lobby plays; -1 leaves the choice to the level loader.
  int _matchCourse = -1;

  eng::Event<> _coinSound, _coinsSound;
  eng::Event<> _onOpponentFound, _onCoinsCollected, _onWin, _onLose, _onDraw, _onDoubleReward,
      _onNotEnoughCoins, _onCoinsAvailable0, _onCoinsAvailable1, _onCoinsAvailable2,
      _onConnectionFailed;

  static inline int _opponentAvatarIndex = 0;
  // Coins the player has staked on a match that has not been settled yet.
  static inline int stakeHeld = 0;
  bool _rewarded = false;
  Result _result = Result::Win;

  void Awake() override;
  void OnDisable() override;

  // The stored avatar, within the avatar list (a bad stored value reads as 0).
  int PlayerAvatarIndex() const;
  void SetPlayerAvatarIndex(int index);
  void ShowAvatar(eng::Image& image, int index) const;

  // Lobby.
  void SetPlayerAvatar(int avatarIndex);
  void BeginSearch(int callerIndex);
  void FindOpponent();
  void OpponentReady();
  void BeginMatch();
  // The player leaves the lobby: a stake already in the pot goes back to the balance.
  void CallOff();

  // Result panel.
  void Win();
  void Lose();
  void Draw();
  void GameEnd(int result);
  void WinTitle();
  void Reward();
  void MatchResult();
  void DoubleReward();
  void RewardX2();
  void Interstitial();
  void NoConnection();
  void ConnectionLost();

  bool searching() const { return searching_; }

 private:
  eng::Routine Search();
  eng::Routine CountPot(int from, int to);
  void Open(Result r);
  bool ShortOfStake() const;
  void ShowInterstitialUnlessRewarded();
  // Coins fly from an element with a burst, a moment later (a panel that has just
  // opened is laid out first).
  void FlyCoins(const eng::Ref<CoinsSpawner>& burst, const eng::Ref<eng::GameObject>& from,
                int amount);

  bool searching_ = false;
  bool paid_ = false;
  eng::CoroutineHandle counter_;
};

}  // namespace golf
