/*
 * Runs one match in the game scene: Awake dresses the screen, Start launches the countdown, and
 * strokes and holings reported through ShotPlayed and Pot go to the score. A decision from the
 * score or the clock passes through Decide, which tells PvP_Manager the result and then calls
 * CleanUp. CleanUp sets _gameEnd, after which further strokes and holings are ignored. When the
 * level type is not PVP, Awake only publishes the instance and Start does nothing.
 */
#include "opponent/pvp_controller.h"

#include <algorithm>

#include "level/game_manager.h"
#include "level/level_manager.h"
#include "level/level_type.h"
#include "menus/menu_controller.h"
#include "opponent/ai_manager.h"
#include "opponent/pvp_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "services/remote_config/connection_detector.h"

namespace golf {

namespace {
constexpr const char* kLog = "match";

eng::ResetHook resetInstance{"PvP_Controller", [] { PvP_Controller::Instance.reset(); }};
eng::TypeRegistration<PvP_Controller> reg("PvP_Controller", [](auto& t) {
  t.Field("_gameDuration", &PvP_Controller::_gameDuration)
      .Field("_playerShots", &PvP_Controller::_playerShots)
      .Field("_opponentShots", &PvP_Controller::_opponentShots)
      .Field("_gameEnd", &PvP_Controller::_gameEnd)
      .Field("_playerPot", &PvP_Controller::_playerPot)
      .Field("_opponentPot", &PvP_Controller::_opponentPot)
      .Field("_fullColor", &PvP_Controller::_fullColor)
      .Field("_halfColor", &PvP_Controller::_halfColor)
      .Field("_emptyColor", &PvP_Controller::_emptyColor);
  t.Method("ShotPlayed", &PvP_Controller::ShotPlayed);
  t.Method("Pot", &PvP_Controller::Pot);
  t.Method("StartMatch", &PvP_Controller::StartMatch);
  t.Method("CleanUp", &PvP_Controller::CleanUp);
});

bool IsMatch() { return LevelType::type == LevelType::Type::PVP; }

bool Online() {
  ConnectionDetector* c = ConnectionDetector::Main.get();
  // Without a detector the connection counts as present, so a scene lacking one can still be
  // played.
  return !c || c->Available();
}

void ShowAvatar(eng::Image* image, PvP_Manager* manager, int index) {
  if (image && manager) manager->ShowAvatar(*image, index);
}
}  // namespace

void PvP_Controller::Awake() {
  Instance = this;
  if (!IsMatch()) return;
  PvP_Manager* m = _pvpManager.get();
  // This index is static: the lobby's search picked it in another scene, and it carries the face
  // over to this one.
  const int opponent = PvP_Manager::_opponentAvatarIndex;
  const int player = m ? m->PlayerAvatarIndex() : 0;
  ShowAvatar(_opponentAvatarImage.get(), m, opponent);
  ShowAvatar(_opponentAvatarImage1.get(), m, opponent);
  ShowAvatar(_playerAvatarImage.get(), m, player);
  ShowAvatar(_playerAvatarImage1.get(), m, player);
  ShowTime(_gameDuration, _gameDuration);
  ShowShots();
  if (_timerImage) {
    // Set by hand because ShowTime changes the colour only when the band rises, and a full dial is
    // band 0.
    _timerImage->color = _fullColor;
    _timerImage->SetFillAmount(1.f);
  }
  if (_startScreen) _startScreen->SetActive(true);
}

void PvP_Controller::Start() {
  if (IsMatch()) startRoutine_ = StartCoroutine(StartSequence());
}

void PvP_Controller::OnDestroy() {
  // A newer controller may already have taken the slot, and its registration must survive this
  // one's end.
  if (Instance.get() == this) Instance.reset();
}

void PvP_Controller::StartMatch() {
  if (_startScreen) _startScreen->SetActive(false);
  if (_hudScreen) _hudScreen->SetActive(true);
  if (AiManager::Instance) AiManager::Instance->Begin();
}

eng::Routine PvP_Controller::StartSequence() {
  if (AiManager::Instance) AiManager::Instance->Init();
  co_await eng::WaitForSeconds{0.1f};
  if (MenuController::instance) MenuController::instance->SkipTransition();
  // Keeps the starting time as the divisor for the dial, with a tiny minimum so that a zero
  // duration cannot divide by zero.
  const float initial = std::max(_gameDuration, 1e-3f);
  for (;;) {
    // Checked before the connection, so a clock that has run out counts as a loss even if the
    // connection drops in the same frame. The strokes played do not matter here.
    if (_gameDuration <= 0.f) {
      if (_timerImage) {
        _timerImage->SetFillAmount(0.f);
        _timerImage->color = _emptyColor;
      }
      if (_timerText) _timerText->text = "00 : 00";
      eng::Log::Info(kLog, "the time is up");
      Decide(match::Outcome::Lose);
      co_return;
    }
    if (!Online()) {
      // The match is called off; the result panel hands back the stake.
      if (PvP_Manager* m = _pvpManager.get()) m->ConnectionLost();
      // The manager has been told directly, without Decide, so no win, loss or draw is reported.
      co_return;
    }
    if (_gameEnd) co_return;
    _gameDuration -= eng::Time::deltaTime;
    ShowTime(_gameDuration, initial);
    co_await eng::NextFrame{};
  }
}

void PvP_Controller::ShowTime(float left, float initial) {
  const float ratio = initial > 0 ? left / initial : 0.f;
  if (_timerImage) {
    _timerImage->SetFillAmount(std::clamp(ratio, 0.f, 1.f));
    // Each colour change happens once, as the time passes its mark.
    const int band = match::DialBand(ratio);
    if (band > dialBand_) {
      dialBand_ = band;
      _timerImage->color = band == 1 ? _halfColor : _emptyColor;
    }
  }
  if (_timerText) _timerText->text = match::TimerText(left);
}

void PvP_Controller::ShowShots() {
  // The public fields are copies for display and reflection. The score itself is score_, so
  // writing to the fields changes nothing and is overwritten here.
  _playerShots = score_.playerShots;
  _opponentShots = score_.opponentShots;
  _playerPot = score_.playerPot;
  _opponentPot = score_.opponentPot;
  if (_playerShotsText) _playerShotsText->text = match::ShotsText(_playerShots);
  if (_opponentShotsText) _opponentShotsText->text = match::ShotsText(_opponentShots);
}

void PvP_Controller::ShotPlayed(bool player) {
  if (_gameEnd) return;
  const auto decision = score_.ShotPlayed(player);
  // Shown before the decision, so the counters include the deciding stroke when the panel opens.
  ShowShots();
  if (decision) Decide(*decision);
}

void PvP_Controller::Pot(bool player) {
  if (_gameEnd) return;
  const auto decision = score_.Pot(player);
  ShowShots();
  if (decision) Decide(*decision);
}

void PvP_Controller::Decide(match::Outcome outcome) {
  eng::Log::Info(kLog, "decided after ", score_.playerShots, " to ", score_.opponentShots,
                 " strokes: ",
                 outcome == match::Outcome::Win    ? "won"
                 : outcome == match::Outcome::Lose ? "lost"
                                                   : "drawn");
  // The result is handed over before CleanUp takes the level apart; without a manager the match
  // still ends.
  if (PvP_Manager* m = _pvpManager.get()) {
    switch (outcome) {
      case match::Outcome::Win:
        m->Win();
        break;
      case match::Outcome::Lose:
        m->Lose();
        break;
      case match::Outcome::Draw:
        m->Draw();
        break;
    }
  }
  CleanUp();
}

void PvP_Controller::CleanUp() {
  // Set first, so that strokes or holings reported while the rest is shut down no longer count.
  _gameEnd = true;
  StopCoroutine(startRoutine_);
  if (AiManager::Instance) AiManager::Instance->End();
  if (_hudScreen) _hudScreen->SetActive(false);
  if (GameManager::instance) GameManager::instance->DeactivatePlayer();
  if (LevelManager::instance) LevelManager::instance->DestroyLevelObjects();
}

}  // namespace golf
