/*
 * Handles the coins and screens around a match, both in the lobby and on the result panel. In the
 * lobby the path is BeginSearch, FindOpponent, OpponentReady and BeginMatch, with the scene's
 * events leading from one to the next. Afterwards Win, Lose, Draw or GameEnd opens the panel,
 * Reward pays the pot, and DoubleReward may add to it once. The static stakeHeld carries the
 * player's stake across the scene change; it is cleared whenever the stake is refunded or the pot
 * settled, so the same stake is not returned twice.
 */
#include "opponent/pvp_manager.h"

#include <cmath>

#include "level/coins_spawner.h"
#include "level/level_manager.h"
#include "level/level_type.h"
#include "menus/menu_manager.h"
#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_sprites.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/connection_detector.h"
#include "services/remote_config/remote_config_manager.h"
#include "store/coins_controller.h"
#include "ui/rewarded_offer.h"

namespace golf {

namespace {
constexpr const char* kLog = "match";
constexpr float kCoinsFlyAfter = 0.05f;

eng::ResetHook resetStatics{"PvP_Manager", [] {
                              // Statics outlive the scene objects, so a reset has to clear the
                              // chosen opponent and the held stake explicitly.
                              PvP_Manager::_opponentAvatarIndex = 0;
                              PvP_Manager::stakeHeld = 0;
                            }};

struct RegisterResultNames {
  RegisterResultNames() {
    using R = PvP_Manager::Result;
    eng::EnumNames<R>::names = {{R::Win, "Win"}, {R::Lose, "Lose"}, {R::Draw, "Draw"}};
  }
} registerResultNames;

eng::TypeRegistration<PvP_Manager> reg("PvP_Manager", [](auto& t) {
  t.Field("_avatars", &PvP_Manager::_avatars)
      .Field("_coins", &PvP_Manager::_coins)
      .Field("_coinsDuration", &PvP_Manager::_coinsDuration)
      .Field("_minSearchDuration", &PvP_Manager::_minSearchDuration)
      .Field("_maxSearchDuration", &PvP_Manager::_maxSearchDuration)
      .Field("_rewarded", &PvP_Manager::_rewarded)
      .Field("_matchCourse", &PvP_Manager::_matchCourse)
      .Field("_result", &PvP_Manager::_result)
      .Field("_coinsInBurst", &PvP_Manager::_coinsInBurst);
  t.Method("SetPlayerAvatar", &PvP_Manager::SetPlayerAvatar);
  t.Method("BeginSearch", &PvP_Manager::BeginSearch);
  t.Method("FindOpponent", &PvP_Manager::FindOpponent);
  t.Method("OpponentReady", &PvP_Manager::OpponentReady);
  t.Method("BeginMatch", &PvP_Manager::BeginMatch);
  t.Method("CallOff", &PvP_Manager::CallOff);
  t.Method("Interstitial", &PvP_Manager::Interstitial);
  t.Method("Reward", &PvP_Manager::Reward);
  t.Method("DoubleReward", &PvP_Manager::DoubleReward);
  t.Method("RewardX2", &PvP_Manager::RewardX2);
  t.Method("NoConnection", &PvP_Manager::NoConnection);
  t.Method("WinTitle", &PvP_Manager::WinTitle);
  t.Method("MatchResult", &PvP_Manager::MatchResult);
});

RemoteConfigManager& Remote() { return RemoteConfigManager::Ensure(); }

bool Online() {
  ConnectionDetector* c = ConnectionDetector::Main.get();
  return !c || c->Available();
}

// Without a wallet the balance reads as zero, which makes any positive stake too high.
int Balance() { return CoinsController::instance ? CoinsController::instance->coins : 0; }

void Credit(int coins) {
  // Zero is an ordinary input here: a loss pays nothing, and a refund may find no stake held.
  if (coins <= 0 || !CoinsController::instance) return;
  CoinsController::instance->RewardCoins(coins);
  CoinsController::instance->SetCoinValues();
}

match::Outcome ToOutcome(PvP_Manager::Result r) {
  switch (r) {
    case PvP_Manager::Result::Win:
      return match::Outcome::Win;
    case PvP_Manager::Result::Lose:
      return match::Outcome::Lose;
    case PvP_Manager::Result::Draw:
      return match::Outcome::Draw;
  }
  return match::Outcome::Lose;
}
}  // namespace

// ---- avatars ---------------------------------------------------------------------

void PvP_Manager::Awake() {
  if (_playerAvatarImage) ShowAvatar(*_playerAvatarImage, PlayerAvatarIndex());
  if (_opponentAvatarImage) ShowAvatar(*_opponentAvatarImage, _opponentAvatarIndex);
  const int stored = PlayerAvatarIndex();
  for (size_t i = 0; i < _avatarSelections.size(); ++i)
    if (_avatarSelections[i])
      _avatarSelections[i]->color = int(i) == stored ? _selectedAvatar : _unselectedAvatar;
}

void PvP_Manager::OnDisable() {
  // Closing the screen stops the search with it; the next FindOpponent starts afresh.
  searching_ = false;
}

int PvP_Manager::PlayerAvatarIndex() const {
  const int stored = SaveKeys::PlayerAvatar.Get();
  // An index outside the list falls back to 0 for display, but the saved value is left alone. With
  // an empty list a stored index is returned as it is, and ShowAvatar then ignores it.
  if (stored < 0 || (!_avatars.empty() && stored >= int(_avatars.size()))) {
    eng::Log::Warning(kLog, "the stored avatar ", stored, " is not one of the ", _avatars.size(),
                      " avatars; the first is shown");
    return 0;
  }
  return stored;
}

void PvP_Manager::SetPlayerAvatarIndex(int index) { SaveKeys::PlayerAvatar.Set(index); }

void PvP_Manager::ShowAvatar(eng::Image& image, int index) const {
  if (index < 0 || index >= int(_avatars.size())) return;
  image.SetSprite(eng::UiSprites::Get(_avatars[size_t(index)]));
  // With fewer tints than pictures, the image keeps the colour it had.
  if (index < int(_avatarColors.size())) image.color = _avatarColors[size_t(index)];
}

// ---- lobby -----------------------------------------------------------------------

bool PvP_Manager::ShortOfStake() const { return Balance() < match::Stake(_coins); }

void PvP_Manager::ShowInterstitialUnlessRewarded() {
  if (!_rewarded) Interstitial();
}

void PvP_Manager::FlyCoins(const eng::Ref<CoinsSpawner>& burst,
                           const eng::Ref<eng::GameObject>& from, int amount) {
  if (!burst || !from || amount <= 0) return;
  // The references are copied into the delayed call and tested again there, because the burst or
  // its starting place may be gone or hidden by then.
  Invoke(
      [burst, from, amount] {
        if (burst && from && from->activeInHierarchy())
          burst->InstantiateCoins(amount, CoinsSpawner::ScreenPointOf(*from));
      },
      kCoinsFlyAfter);
}

void PvP_Manager::SetPlayerAvatar(int avatarIndex) {
  if (avatarIndex < 0 || avatarIndex >= int(_avatars.size())) {
    eng::Log::Warning(kLog, "there is no avatar ", avatarIndex);
    return;
  }
  Interstitial();
  // The old index must be read before the new one is saved, since both live in the same save key.
  // Choosing the current avatar again clears its mark and then sets it, so it ends up selected.
  const int old = PlayerAvatarIndex();
  if (old < int(_avatarSelections.size()) && _avatarSelections[size_t(old)])
    _avatarSelections[size_t(old)]->color = _unselectedAvatar;
  SetPlayerAvatarIndex(avatarIndex);
  if (_playerAvatarImage) ShowAvatar(*_playerAvatarImage, avatarIndex);
  if (avatarIndex < int(_avatarSelections.size()) && _avatarSelections[size_t(avatarIndex)])
    _avatarSelections[size_t(avatarIndex)]->color = _selectedAvatar;
}

void PvP_Manager::BeginSearch(int callerIndex) {
  // Only the balance is checked here; the stake is taken later, in OpponentReady.
  if (ShortOfStake()) {
    ShowInterstitialUnlessRewarded();
    _onNotEnoughCoins.Invoke();
    return;
  }
  switch (callerIndex) {
    // Caller 0 goes on without an interstitial; callers 1 and 2 show one unless the double reward
    // was granted. Other numbers do nothing.
    case 0:
      _onCoinsAvailable0.Invoke();
      break;
    case 1:
      ShowInterstitialUnlessRewarded();
      _onCoinsAvailable1.Invoke();
      break;
    case 2:
      ShowInterstitialUnlessRewarded();
      _onCoinsAvailable2.Invoke();
      break;
    default:
      break;
  }
}

void PvP_Manager::FindOpponent() {
  // Checked again because this method can be called without BeginSearch.
  if (ShortOfStake()) {
    _onNotEnoughCoins.Invoke();
    return;
  }
  // A second press during a search is ignored, so two searches do not run side by side.
  if (!searching_) StartCoroutine(Search());
}

eng::Routine PvP_Manager::Search() {
  searching_ = true;
  Remote().LogEvent("pvp_search");
  float time = 0;
  const float duration = eng::Random::Range(_minSearchDuration, _maxSearchDuration);
  const int player = PlayerAvatarIndex();
  while (time < duration) {
    if (!Online()) {
      // Cleared before the event, so that a listener may start a new search at once.
      searching_ = false;
      _onConnectionFailed.Invoke();
      co_return;
    }
    // A new face is drawn every frame, which makes the picture flicker through the avatars; the
    // last one drawn is the opponent.
    if (!_avatars.empty()) {
      // Any face but the player's own, so the two sides never look alike.
      const int count = int(_avatars.size());
      if (count < 2) {
        _opponentAvatarIndex = 0;
      } else {
        // One place is left out of the draw, and results from the player's index upwards move up
        // by one. With 8 avatars and the player on 3, a 2 stays 2, a 3 becomes 4 and a 6 becomes
        // 7.
        _opponentAvatarIndex = eng::Random::Range(0, count - 1);
        if (_opponentAvatarIndex >= player) ++_opponentAvatarIndex;
      }
      if (_opponentAvatarImage) ShowAvatar(*_opponentAvatarImage, _opponentAvatarIndex);
    }
    time += eng::Time::deltaTime;
    co_await eng::NextFrame{};
  }
  searching_ = false;
  _onOpponentFound.Invoke();
}

void PvP_Manager::OpponentReady() {
  // Tested before the purchase, so that a missing connection costs no coins.
  if (!Online()) {
    _onConnectionFailed.Invoke();
    return;
  }
  // A short balance stops here: a match is never played (or paid) without its stake.
  if (!CoinsController::instance ||
      !CoinsController::instance->MakePurchase(match::Stake(_coins))) {
    _onNotEnoughCoins.Invoke();
    return;
  }
  // Recorded only once the purchase has succeeded; CallOff and ConnectionLost refund exactly this
  // amount.
  stakeHeld = match::Stake(_coins);
  _coinsSound.Invoke();
  // The second burst takes the remainder, so an odd number loses no coin: 15 splits into 7 and 8.
  FlyCoins(_coinsBurst, _playerCoinsPlace, _coinsInBurst / 2);
  FlyCoins(_coinsBurst, _opponentCoinsPlace, _coinsInBurst - _coinsInBurst / 2);
  counter_ = StartCoroutine(CountPot(0, _coins));
}

// Moves the pot text evenly from one value to the other over _coinsDuration, in either direction:
// 0 to 100 reads 50 at half time. The event at the end is raised for the result panel's counts as
// well as the lobby's.
eng::Routine PvP_Manager::CountPot(int from, int to) {
  float t = 0;
  while (t < _coinsDuration) {
    const float k = _coinsDuration > 0 ? t / _coinsDuration : 1.f;
    if (_coinsText)
      _coinsText->text = std::to_string(int(std::nearbyint(float(from) + float(to - from) * k)));
    t += eng::Time::deltaTime;
    co_await eng::NextFrame{};
  }
  // The last frame rarely lands on the exact end, so the final value is written separately. A
  // duration of zero comes straight here.
  if (_coinsText) _coinsText->text = std::to_string(to);
  _onCoinsCollected.Invoke();
}

void PvP_Manager::BeginMatch() {
  if (!Online()) {
    // Called off before it started: the stake goes back.
    CallOff();
    _onConnectionFailed.Invoke();
    return;
  }
  MenuManager& menu = MenuManager::Ensure();
  menu.selectedMode = eng::Random::Range(0, 3);
  menu.selectedKit = 0;
  // Must be set before the game scene opens, because PvP_Controller reads it in Awake to tell
  // whether there is a match to run.
  LevelType::type = LevelType::Type::PVP;
  LevelManager::matchCourse = _matchCourse;
  OpenSceneThroughLoadingScreen(_gameSceneIndex);
}

void PvP_Manager::CallOff() {
  // Without a held stake there is nothing to undo, so a repeated call refunds nothing.
  if (stakeHeld <= 0) return;
  eng::Log::Info(kLog, "the match was called off before it began; the stake of ", stakeHeld,
                 " goes back");
  Credit(stakeHeld);
  stakeHeld = 0;
  // A count left running would overwrite the zero below and still raise _onCoinsCollected after
  // the refund.
  if (counter_) StopCoroutine(counter_);
  if (_coinsText) _coinsText->text = "0";
}

// ---- result panel ----------------------------------------------------------------

void PvP_Manager::Open(Result r) {
  // Stored first, since WinTitle, Reward and the later MatchResult all read it.
  _result = r;
  gameObject().SetActive(true);
  // The panel shows its title and pays the pot out as it opens.
  WinTitle();
  Reward();
}

void PvP_Manager::Win() {
  Open(Result::Win);
  Remote().LogEvent("pvp_win");
}
void PvP_Manager::Lose() {
  Open(Result::Lose);
  Remote().LogEvent("pvp_lose");
}
void PvP_Manager::Draw() {
  Open(Result::Draw);
  Remote().LogEvent("pvp_draw");
}
void PvP_Manager::GameEnd(int result) {
  // 0 is a win, 1 a loss and any other number a draw. Unlike Win, Lose and Draw, this path logs no
  // event.
  Open(result == 0 ? Result::Win : result == 1 ? Result::Lose : Result::Draw);
}

void PvP_Manager::WinTitle() {
  if (_playerWin) _playerWin->SetActive(_result == Result::Win);
  if (_opponentWin) _opponentWin->SetActive(_result == Result::Lose);
  if (_matchDraw) _matchDraw->SetActive(_result == Result::Draw);
}

void PvP_Manager::Reward() {
  if (paid_) return;  // one payout per result
  paid_ = true;
  // The stake is now part of the settled pot; leaving it held would let a later refund pay it a
  // second time.
  stakeHeld = 0;
  _coinsSound.Invoke();
  const match::Outcome outcome = ToOutcome(_result);
  // The stake was already deducted, so with a pot of 100 a win credits 100 for a gain of 50, a
  // draw credits 50 to break even, and a loss credits nothing.
  Credit(match::Payout(outcome, _coins));
  switch (_result) {
    case Result::Win:
      FlyCoins(_coinsBurst, _coinsTarget, _coinsInBurst);
      break;
    case Result::Lose:
      FlyCoins(_opponentCoinsBurst, _coinsTarget, _coinsInBurst);
      // The counter falls to what the player keeps: zero here, half the pot on a draw. A win
      // leaves the pot as it stands.
      counter_ = StartCoroutine(CountPot(_coins, 0));
      break;
    case Result::Draw:
      FlyCoins(_coinsBurst, _coinsTarget, _coinsInBurst / 2);
      FlyCoins(_opponentCoinsBurst, _coinsTarget, _coinsInBurst - _coinsInBurst / 2);
      counter_ = StartCoroutine(CountPot(_coins, match::Stake(_coins)));
      break;
  }
  // The result events wait for as long as the counter runs.
  Invoke([this] { MatchResult(); }, _coinsDuration);
}

void PvP_Manager::MatchResult() {
  switch (_result) {
    case Result::Win:
      _onWin.Invoke();
      break;
    case Result::Lose:
      _onLose.Invoke();
      break;
    case Result::Draw:
      _onDraw.Invoke();
      break;
  }
}

void PvP_Manager::DoubleReward() {
  AdsManager* ads = AdsManager::Instance.get();
  // The advert can outlast the panel, so the callback holds a checked reference and grants nothing
  // if the panel is gone.
  RequestRewardedOffer(ads, RewardedOfferEvents::Named("pvp_rewarded_2x_rewarded_", ads),
                       [self = eng::Ref<PvP_Manager>(this)] {
                         if (self) self->RewardX2();
                       });
}

void PvP_Manager::RewardX2() {
  if (_rewarded) return;  // the double is granted once per result
  // The flag also keeps BeginSearch from showing interstitials on this object afterwards.
  _rewarded = true;
  _onDoubleReward.Invoke();
  const match::Outcome outcome = ToOutcome(_result);
  Credit(match::DoubledExtra(outcome, _coins));
  _coinsSound.Invoke();
  FlyCoins(_coinsBurst, _coinsTarget, _coinsInBurst);
  // The pot counter ends on what the player has taken home in all.
  const int shown = match::Payout(outcome, _coins);
  // With a pot of 100 the counter runs from 100 to 200 after a win, from 50 to 100 after a draw
  // and from 0 to 50 after a loss.
  counter_ = StartCoroutine(CountPot(shown, shown + match::DoubledExtra(outcome, _coins)));
}

void PvP_Manager::Interstitial() {
  if (AdsManager::Instance)
    AdsManager::Instance->ShowInterstitial(-1, true, nullptr, nullptr, nullptr);
}

void PvP_Manager::NoConnection() {
  AdsManager* ads = AdsManager::Instance.get();
  // With no advert to show, no callback would lead back to the menu, so the scene is loaded
  // directly.
  if (!ads || !ads->CanShow_Ads() || !ads->Check_Any_Interstitial_Available()) {
    eng::SceneManager::LoadScene(_menuSceneIndex);
    return;
  }
  // The callbacks capture the scene index by value, so they do not depend on this object still
  // existing. Both load the menu, whichever of them is called.
  const int menu = _menuSceneIndex;
  ads->ShowInterstitial(
      -1, false, nullptr, [menu] { eng::SceneManager::LoadScene(menu); },
      [menu] { eng::SceneManager::LoadScene(menu); });
}

void PvP_Manager::ConnectionLost() {
  // The match cannot be finished: the stake goes back rather than being lost.
  Credit(stakeHeld);
  stakeHeld = 0;
  // Marks the result as paid, so a decision that still arrives cannot pay the pot on top of the
  // refund. The panel is activated without Open, which would set a result and call Reward.
  paid_ = true;
  gameObject().SetActive(true);
  _onConnectionFailed.Invoke();
}

}  // namespace golf
