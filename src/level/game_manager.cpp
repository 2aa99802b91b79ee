/*
 * Runs a level from its opening flight to its end panel, mostly through coroutines set off by
 * Update or by bound methods. CheckShots compares the shots played with those allowed and starts
 * the warning, out-of-shots or lucky-shot sequence, with flags to keep it from starting again
 * every frame. Sequences that lead to a panel wait for the end of the frame and picture it first.
 * Wins pay the coins before the counters move. A lucky-shot course goes its own way:
 * LuckyShotDelay scores the shot, LuckyShotEnd settles it, and FreeLSTimer works while a result
 * panel is open.
 */
#include "level/game_manager.h"

#include <cmath>

#include "audio/audio_manager.h"
// The display's inline accessor needs the complete ball controller first.
#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "ball/ready_circle_movement.h"
#include "level/coins_spawner.h"
#include "level/display_win_texts.h"
#include "level/exclusion_list.h"
#include "level/game_names.h"
#include "level/level_manager.h"
#include "level/level_type.h"
#include "level/lucky_shot_rules.h"
#include "level/progress_links.h"
#include "level/tutorial.h"
#include "level/win_reward.h"
#include "menus/load_new_scene.h"
#include "menus/menu_controller.h"
#include "menus/menu_manager.h"
#include "menus/new_rewarded.h"
#include "menus/panel_widgets.h"
#include "persistence/save_keys.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/render/draw2d.h"
#include "platform/render/texture.h"
#include "platform/ui/text.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {

constexpr const char* kLog = "level";
using Type = LevelType::Type;

// Clears the static pointer on a reset, so that no manager from before it is left there.
eng::ResetHook resetInstance{"GameManager", [] { GameManager::instance.reset(); }};

eng::TypeRegistration<GameManager> reg("GameManager", [](auto& t) {
  t.Field("playerCam", &GameManager::playerCam);
  t.Field("overlookCam", &GameManager::overlookCam);
  t.Field("freeHandCam", &GameManager::freeHandCam);
  t.Field("uiCam", &GameManager::uiCam);
  t.Field("pausePanel", &GameManager::pausePanel);
  t.Field("winGamePanel", &GameManager::winGamePanel);
  t.Field("losePanel", &GameManager::losePanel);
  t.Field("endGamePanel", &GameManager::endGamePanel);
  t.Field("outOfShotsPanel", &GameManager::outOfShotsPanel);
  t.Field("pauseButton", &GameManager::pauseButton);
  t.Field("levelUIPanel", &GameManager::levelUIPanel);
  t.Field("inventory", &GameManager::inventory);
  t.Field("loadingScreen", &GameManager::loadingScreen);
  t.Field("rewardsParent", &GameManager::rewardsParent);
  t.Field("rewardsObject", &GameManager::rewardsObject);
  t.Field("popAnimation", &GameManager::popAnimation);
  t.Field("coinImage", &GameManager::coinImage);
  t.Field("rewardText", &GameManager::rewardText);
  t.Field("bonusText", &GameManager::bonusText);
  t.Field("soundSlider", &GameManager::soundSlider);
  t.Field("musicSlider", &GameManager::musicSlider);
  t.Field("coinsSpawner", &GameManager::coinsSpawner);
  t.Field("winBurstCoins", &GameManager::winBurstCoins);
  t.Field("LuckyShotImage", &GameManager::LuckyShotImage);
  t.Field("smallReward", &GameManager::smallReward);
  t.Field("medReward", &GameManager::medReward);
  t.Field("bigReward", &GameManager::bigReward);
  t.Field("LSWin", &GameManager::LSWin);
  t.Field("LSLose", &GameManager::LSLose);
  t.Field("LShotsCountText", &GameManager::LShotsCountText);
  t.Field("LShotsCountText2", &GameManager::LShotsCountText2);
  t.Field("LShotsCountText3", &GameManager::LShotsCountText3);
  t.Field("skipTransitionButton", &GameManager::skipTransitionButton);
  t.Field("doubleButton", &GameManager::doubleButton);
  t.Field("LSRewardText", &GameManager::LSRewardText);
  t.Field("playerActive", &GameManager::playerActive);
  t.Field("outOfShots", &GameManager::outOfShots);
  t.Field("lastShotTextDisplayed", &GameManager::lastShotTextDisplayed);
  t.Field("extraShotTaken", &GameManager::extraShotTaken);
  t.Field("rewardAmount", &GameManager::rewardAmount);
  t.Field("rewardTextAmount", &GameManager::rewardTextAmount);
  t.Field("bonusTextAmount", &GameManager::bonusTextAmount);
  t.Field("luckyShotStarted", &GameManager::luckyShotStarted);
  t.Field("luckyShotFailed", &GameManager::luckyShotFailed);
  t.Field("LSReward", &GameManager::LSReward);
  t.Field("currentLSReward", &GameManager::currentLSReward);
  t.Method("WinGame", &GameManager::WinGame);
  t.Method("MiniGameWin", &GameManager::MiniGameWin);
  t.Method("DisplayWinText", &GameManager::DisplayWinText);
  t.Method("UnlockNextLevel", &GameManager::UnlockNextLevel);
  t.Method("UnlockNextMode", &GameManager::UnlockNextMode);
  t.Method("ReloadScene", &GameManager::ReloadScene);
  t.Method("PauseClickSS", &GameManager::PauseClickSS);
  t.Method("SetPlayerActive", &GameManager::SetPlayerActive);
  t.Method("DeactivatePlayer", &GameManager::DeactivatePlayer);
  t.Method("ReactivatePlayer", &GameManager::ReactivatePlayer);
  t.Method("LuckyShotEnd", &GameManager::LuckyShotEnd);
  t.Method("FSAvailable", &GameManager::FSAvailable);
  t.Method("StartingLuckyShots", &GameManager::StartingLuckyShots);
});

RemoteConfigManager& Remote() { return RemoteConfigManager::Ensure(); }
void LogEvent(const std::string& name) { Remote().LogEvent(name); }
int StoredLevel() { return SaveKeys::Level.Get(); }
int SelectedLevel() { return MenuManager::instance ? MenuManager::instance->selectedLevel : 0; }

bool IsOpen(const eng::Ref<eng::GameObject>& panel) { return widgets::IsActive(panel); }

// The picture of the finished frame, shown behind a panel.
void PutScreenshotOn(std::initializer_list<eng::GameObject*> targets) {
  // The capture needs a finished frame, so callers wait for WaitForEndOfFrame first. The targets
  // share one texture.
  std::shared_ptr<eng::Texture> shot = eng::ScreenCapture::CaptureScreenshotAsTexture();
  if (!shot) return;
  for (eng::GameObject* t : targets) widgets::SetPicture(t, shot);
}

// The panels carry their screenshot on the image of a child named "Screenshot", or
// on their own image.
eng::GameObject* ScreenshotTarget(const eng::Ref<eng::GameObject>& panel) {
  if (!panel) return nullptr;
  if (eng::Transform* t = panel->transform().Find("Screenshot")) return &t->gameObject();
  return panel.get();
}

int PlaysAvailable() { return SaveKeys::FreeShotCount.Get() + SaveKeys::LuckyShotCount.Get(); }

}  // namespace

// ---- start ---------------------------------------------------------------------

void GameManager::Awake() { instance = this; }

void GameManager::Start() {
  instance = this;
  player = eng::GameObject::Find(objects::kPlayer);
  SetPlayerActive();
  eng::Input::SetMultiTouchEnabled(false);
  if (player) {
    headsUpDisplay = player->GetComponent<HeadsUpDisplay>();
    audioManager = player->GetComponent<AudioManager>();
    readyCircle = player->GetComponentInChildren<ReadyCircleMovement>(true);
  }
  menuController = GetComponent<MenuController>();
}

void GameManager::OnEnable() {
  widgets::SetSliderValue(soundSlider.get(), SaveKeys::SoundVolume.Get());
  widgets::SetSliderValue(musicSlider.get(), SaveKeys::MusicVolume.Get());
}

void GameManager::OnDestroy() {
  // Another manager may already have claimed instance in its Awake, so it is cleared only when it
  // still points here.
  if (instance.get() == this) instance.reset();
}

void GameManager::SetPlayerActive() {
  if (LevelType::type == Type::LUCKY_SHOT && !luckyShotStarted)
    StartCoroutine(LSActivation());
  else
    StartCoroutine(PlayerActivationDelay());
}

// This does not set playerActive: on a lucky-shot course that waits for the first call of
// LuckyShotEnd.
eng::Routine GameManager::LSActivation() {
  co_await eng::WaitForSeconds{kLuckyShotFlightSeconds};
  co_await eng::WaitForEndOfFrame{};
  PutScreenshotOn({LuckyShotImage.get()});
  LuckyShotActivation.Invoke();
}

eng::Routine GameManager::PlayerActivationDelay() {
  co_await eng::WaitForSeconds{kOpeningFlightSeconds};
  playerActive = true;
}

// ---- the ball ------------------------------------------------------------------

int GameManager::ShotsAllowed() const { return headsUpDisplay ? headsUpDisplay->shotsAllowed : 0; }
int GameManager::ShotsPlayed() const { return headsUpDisplay ? headsUpDisplay->ShotsPlayed : 0; }
// False without a player or its ball controller, so a true result also means that player is set.
bool GameManager::ShotReady() const {
  const PlayerController* ball = player ? player->GetComponent<PlayerController>() : nullptr;
  return ball && ball->shotReady;
}

// ---- every frame ---------------------------------------------------------------

void GameManager::Update() {
  CheckShots();
  FreeLSTimer();
}

void GameManager::CheckShots() {
  // With no display both counts read as 0, which would look like every shot having been played.
  if (!headsUpDisplay) return;
  const int allowed = ShotsAllowed();
  const int played = ShotsPlayed();
  const bool ready = ShotReady();
  const Type type = LevelType::type;

  // An exclusive level skips this block: it gets no shots button, but still the warning and the
  // out-of-shots sequence.
  if (type != Type::EXCLUSIVE) {
    if (type == Type::LUCKY_SHOT) {
      // The flag lets one scoring sequence start, though the rest of the condition can stay true
      // on later frames.
      if (!luckyShotFailed && played == allowed && ready) {
        StartCoroutine(LuckyShotDelay());
        luckyShotFailed = true;
      }
      return;
    }
    if (type == Type::BONUS || type == Type::MINI_GAME || type == Type::PVP || Tutorial::IsTutorial)
      return;
    // Integer division rounds down: with 5 shots allowed the button is offered from 2 played. The
    // player pointer needs no test of its own here, since ready is false without a player.
    if (played >= allowed / 2 && ready && newRewarded)
      newRewarded->ActivateShotsButton(player->GetComponent<PlayerController>());
  }

  // One warning sequence at a time: it waits a frame before it shows the text.
  if (played == allowed - 1 && ready && !lastShotTextDisplayed && !IsRunning(lastShotRoutine_))
    lastShotRoutine_ = StartCoroutine(LastShotText());

  // The flag is raised before either coroutine starts, so this check does not begin a second
  // sequence while the first one waits.
  if (played == allowed && ready && !outOfShots) {
    outOfShots = true;
    if (IsOpen(pausePanel))
      StartCoroutine(WaitForPausePanel());
    else
      StartCoroutine(OutOfShotsDelay());
  }
}

eng::Routine GameManager::LastShotText() {
  co_await eng::NextFrame{};
  co_await eng::WaitUntil{[this] { return ShotReady(); }};
  if (displayWinTexts) displayWinTexts->DisplayLastShotText();
  // Set only after the waits; until then CheckShots relies on the routine still running to hold
  // back a second warning.
  lastShotTextDisplayed = true;
}

eng::Routine GameManager::WaitForPausePanel() {
  while (IsOpen(pausePanel)) co_await eng::NextFrame{};
  // OutOfShotsDelay compares the counts again, so shots added while the pause panel was open are
  // taken into account.
  StartCoroutine(OutOfShotsDelay());
}

eng::Routine GameManager::OutOfShotsDelay() {
  co_await eng::NextFrame{};
  co_await eng::WaitUntil{[this] { return ShotReady(); }};
  // With 5 of 5 played and one shot added, 5 < 6 leads here.
  if (ShotsPlayed() < ShotsAllowed()) {
    // Shots were added meanwhile: stand down, the check may run again.
    outOfShots = false;
    co_return;
  }
  // The controls and cameras are switched off before NextPanelActive takes its end-of-frame
  // picture.
  for (auto* ref :
       {&inventory, &playerCam, &overlookCam, &freeHandCam, &pauseButton, &levelUIPanel})
    widgets::SetActive(*ref, false);
  if (newRewarded) newRewarded->Activation(false);
  StartCoroutine(NextPanelActive());
}

eng::Routine GameManager::NextPanelActive() {
  co_await eng::WaitForEndOfFrame{};
  PutScreenshotOn({ScreenshotTarget(losePanel), ScreenshotTarget(outOfShotsPanel)});
  widgets::SetActive(uiCam, true);
  // Running out again after an extra shot loses the level. Otherwise the out-of-shots panel opens,
  // with an advertisement if the remote switch is on and the level is not listed.
  if (extraShotTaken) {
    widgets::SetActive(losePanel, true);
    LogEvent("level_" + std::to_string(StoredLevel()) + "_fail");
  } else {
    widgets::SetActive(outOfShotsPanel, true);
    if (Remote().GetBool("LevelFailAd") && !ExcludeLevel()) RequestInterstitial();
  }
}

// The key goes in twice: once as the name written to the log, once to fetch the list itself.
bool GameManager::ExcludeLevel() const {
  return IsLevelInList("LevelFailAdExclude", Remote().GetString("LevelFailAdExclude"),
                       SelectedLevel());
}

bool GameManager::ExcludeLevelPause() const {
  return IsLevelInList("PauseAdExclude", Remote().GetString("PauseAdExclude"), SelectedLevel());
}

// ---- winning -------------------------------------------------------------------

void GameManager::DisplayWinText() {
  if (!displayWinTexts) return;
  // The order of the tests below matters: with a single shot allowed, holing it counts as perfect,
  // not as great.
  const int played = ShotsPlayed();
  if (played == 1)
    displayWinTexts->DisplayPerfectText();
  else if (played == ShotsAllowed())
    displayWinTexts->DisplayGreatText();
  else
    displayWinTexts->DisplayNiceText();
}

void GameManager::WinGame() { StartCoroutine(WinSequence()); }

// Callers take their screenshot before this, because it switches off the player camera and
// controls and destroys the tagged effects, which would otherwise be missing from the picture.
void GameManager::ShowEndPanel(eng::GameObject* panel) {
  widgets::SetActive(uiCam, true);
  widgets::SetActive(playerCam, false);
  widgets::SetActive(pauseButton, false);
  widgets::SetActive(levelUIPanel, false);
  if (panel) panel->SetActive(true);
  if (newRewarded) newRewarded->Activation(false);
  for (eng::GameObject* effect : eng::GameObject::FindGameObjectsWithTag(tags::kEffects))
    eng::Destroy(effect);
}

void GameManager::PayCoins(int coins) { links::AddCoins(coins); }

eng::Routine GameManager::WinSequence() {
  if (Tutorial::IsTutorial) {
    // The tutorial pays nothing and leads to the menu; from now on the game starts there.
    // It is the first level, so the second one opens: the map then shows level 2 as the
    // one to play, the level quick play offers next.
    Tutorial::IsTutorial = false;
    SaveKeys::RunCount.Set(1);
    UnlockNextLevel();
    if (menuController) menuController->MenuScene();
    co_return;
  }
  co_await eng::WaitForEndOfFrame{};
  PutScreenshotOn({ScreenshotTarget(endGamePanel), ScreenshotTarget(winGamePanel)});
  ShowEndPanel(winGamePanel.get());

  MenuManager& menu = MenuManager::Ensure();
  const WinReward reward =
      ComputeWinReward(links::KitCoinMultiplier(menu.selectedKit), LevelManager::levelReward(),
                       ShotsAllowed(), ShotsPlayed(), menu.modeBonus);
  rewardAmount = reward.total;
  // The coins are paid before any counter moves, so the balance does not depend on the animation
  // running to its end.
  PayCoins(rewardAmount);
  rewardTextAmount = reward.levelReward;
  bonusTextAmount = reward.bonus;
  widgets::SetText(rewardText.get(), "0");
  widgets::SetText(bonusText.get(), "0");

  // After the last level the next mode opens instead, if there is one and it is still locked. With
  // 3 modes, selectedMode 1 passes the test (1 < 2) and can open mode 2, while selectedMode 2
  // opens nothing.
  if (LevelManager::currentLevel < LevelManager::totalLevels) {
    UnlockNextLevel();
  } else if (menu.selectedMode < menu.totalModes - 1 &&
             !links::IsModeUnlocked(menu.selectedMode + 1)) {
    links::UnlockMode(menu.selectedMode + 1);
  }

  StartCoroutine(DisplayReward());
  if (LevelManager::instance) LevelManager::instance->DestroyLevelObjects();
  LogEvent("level_" + std::to_string(StoredLevel() - 1) + "_win");
}

void GameManager::MiniGameWin(int reward) {
  // Kept in a member because the sequence reads it after waiting for the end of the frame.
  rewardAmount = reward;
  StartCoroutine(MiniGameWinSequence());
}

// Shows the same panel as WinSequence, but the reward is a given amount: there is no bonus and
// nothing is unlocked.
eng::Routine GameManager::MiniGameWinSequence() {
  co_await eng::WaitForEndOfFrame{};
  PutScreenshotOn({ScreenshotTarget(winGamePanel)});
  ShowEndPanel(winGamePanel.get());
  PayCoins(rewardAmount);
  rewardTextAmount = rewardAmount;
  bonusTextAmount = 0;
  widgets::SetText(rewardText.get(), "0");
  widgets::SetText(bonusText.get(), "0");
  StartCoroutine(DisplayReward());
  if (LevelManager::instance) LevelManager::instance->DestroyLevelObjects();
}

// Counted from the call, the level reward and the bonus start at 0.25 s, the total and the coin
// burst at 0.5 s, and the thud and the pop tween follow at 2.25 s.
eng::Routine GameManager::DisplayReward() {
  eng::GameObject* row = nullptr;
  eng::Ref<eng::GameObject> coinIcon;  // held across the wait below
  if (rewardsParent && !rewardsObject.empty()) {
    // A template failure is logged here and does not leave the coroutine; the coins are already
    // paid, and the level reward and bonus counters still run.
    try {
      row = eng::Resources::Instantiate(rewardsObject.path, &rewardsParent->transform());
    } catch (const eng::TemplateError& e) {
      eng::Log::Error(kLog, "no reward row on the win panel: ", e.what());
    }
  }
  if (row) {
    row->SetActive(true);
    eng::Text* text = row->GetComponentInChildren<eng::Text>(true);
    eng::GameObject* label = text ? &text->gameObject() : nullptr;
    widgets::SetText(label, "Coins");
    if (row->transform().childCount() > 0) {
      // The row's first child is taken to be its coin icon, so the template must keep that order.
      eng::GameObject& icon = row->transform().GetChild(0)->gameObject();
      widgets::SetPicture(&icon, coinImage);
      icon.tag = tags::kCoin;
      coinIcon = &icon;
    }
    // DisplayRewardAmount writes to this label, both for the count below and for a later one of a
    // doubled reward.
    rewardCounterText = label;
    widgets::PlayTween(row, "fade");
  }
  // The level reward and the shot bonus count up beside the total.
  StartCoroutine(CountReward(0, rewardTextAmount, 0.25f, rewardText, ""));
  StartCoroutine(CountReward(0, bonusTextAmount, 0.25f, bonusText, ""));
  co_await eng::WaitForSeconds{0.5f};
  DisplayRewardAmount(0, rewardAmount, 0);
  // The coins fly from the level reward's counter into the total as it counts up.
  if (coinsSpawner && coinIcon && rewardAmount > 0) {
    // AimAt has to come first, as the coins need the icon of this new row as their target. Without
    // a level reward label they start from the icon itself.
    coinsSpawner->AimAt(coinIcon.get());
    const eng::GameObject* from = rewardText ? rewardText.get() : coinIcon.get();
    coinsSpawner->InstantiateCoins(winBurstCoins, CoinsSpawner::ScreenPointOf(*from));
  }
  co_await eng::WaitForSeconds{1.75f};
  if (audioManager) audioManager->PlayThudSound();
  widgets::PlayTween(popAnimation.get(), "pop");
}

void GameManager::DisplayRewardAmount(int oldrewardAmount, int newrewardAmount,
                                      float initialDelay) {
  // A new count (the doubled reward) takes over from one still running.
  if (IsRunning(rewardCountRoutine_)) StopCoroutine(rewardCountRoutine_);
  // The handle is kept so that the next call can stop this count; two running together would keep
  // overwriting each other's figure.
  rewardCountRoutine_ = StartCoroutine(
      CountReward(oldrewardAmount, newrewardAmount, initialDelay, rewardCounterText, " Coins"));
}

// The label reference and the suffix are taken by value because the coroutine outlives the call,
// and references to the caller's arguments could dangle.
eng::Routine GameManager::CountReward(int from, int to, float initialDelay,
                                      eng::Ref<eng::GameObject> text, std::string suffix) {
  if (initialDelay > 0) co_await eng::WaitForSeconds{initialDelay};
  RewardCount count(from, to);
  while (!count.done()) {
    widgets::SetText(text.get(), std::to_string(count.Advance()) + suffix);
    co_await eng::NextFrame{};
  }
  // Written again after the loop so that the label ends on the final figure, even if the loop body
  // never ran.
  widgets::SetText(text.get(), std::to_string(count.shown()) + suffix);
}

// From level 3 the index 3 is passed, which in a store counting from 0 is level 4.
void GameManager::UnlockNextLevel() {
  // The one-based number of this level is the store's index of the next one.
  links::UnlockLevel(MenuManager::Ensure().selectedMode, LevelManager::currentLevel);
}

void GameManager::UnlockNextMode() { links::UnlockMode(MenuManager::Ensure().selectedMode + 1); }

void GameManager::ReloadScene() {
  LoadNewScene* loader = loadingScreen ? loadingScreen->GetComponent<LoadNewScene>() : nullptr;
  if (!loader) {
    eng::SceneManager::LoadScene(2);
    return;
  }
  // The index is set before the screen is activated, so the loader already has it when it becomes
  // active.
  loader->sceneIndex = 2;
  loadingScreen->SetActive(true);
}

// ---- pause ---------------------------------------------------------------------

void GameManager::PauseClickSS() { StartCoroutine(PauseSequence()); }

// BeforePauseGame listeners are called before the frame is pictured, AfterPauseGame listeners once
// the pause panel has its picture.
eng::Routine GameManager::PauseSequence() {
  if (Remote().GetBool("PauseAd") && !ExcludeLevelPause()) RequestInterstitial();
  BeforePauseGame.Invoke();
  co_await eng::WaitForEndOfFrame{};
  PutScreenshotOn({ScreenshotTarget(pausePanel)});
  AfterPauseGame.Invoke();
}

// ---- the opponent's turn -------------------------------------------------------

void GameManager::DeactivatePlayer() {
  playerActive = false;
  if (audioManager) {
    audioManager->PlayWoodRollSound(0, false);
    audioManager->PlayGroundRollSound(0, false);
    audioManager->PlayPipeRollSound(0, false);
  }
  // The two velocity members link this call with ReactivatePlayer, which hands them to ThawBall,
  // so the two methods belong in pairs.
  links::FreezeBall(player.get(), playerVelocity, playerAngularVelocity);
  if (readyCircle) readyCircle->Visible(false);
}

void GameManager::ReactivatePlayer() {
  playerActive = true;
  links::ThawBall(player.get(), playerVelocity, playerAngularVelocity);
  if (readyCircle) readyCircle->Visible(true);
}

// ---- lucky shot ----------------------------------------------------------------

void GameManager::LuckyShotEnd() {
  // The first call comes from the play button: it starts the round and pays nothing. A later call
  // settles the scored result.
  if (!luckyShotStarted) {
    OnLuckyShotStart.Invoke();
    luckyShotStarted = true;
    // The opening flight is over by the time the player presses play.
    playerActive = true;
    return;
  }
  // An empty code is not "X", so without this test an unscored shot would take the winning branch.
  if (LSReward.empty()) {
    eng::Log::Warning(kLog, "the lucky shot has not been scored yet");
    return;
  }
  if (LSReward == "X") {
    OnLuckyShotLose.Invoke();
    LogEvent("luckyshot_fail");
  } else {
    PayCoins(currentLSReward);
    OnLuckyShotWin.Invoke();
    LogEvent("luckyshot_win");
  }
  // Either kind of play left is enough; the free count is tested for exactly 1, the value
  // FreeLSTimer grants.
  if (SaveKeys::LuckyShotCount.Get() > 0 || SaveKeys::FreeShotCount.Get() == 1)
    OnLuckyShotsRemaining.Invoke();
  else
    OnLuckyShotsNotRemaining.Invoke();
}

eng::Routine GameManager::LuckyShotDelay() {
  co_await eng::NextFrame{};
  co_await eng::WaitUntil{[this] { return ShotReady(); }};
  LuckyShotRings rings;
  rings.smallRadius = links::RingRadius("Small");
  rings.mediumRadius = links::RingRadius("Medium");
  rings.bigRadius = links::RingRadius("Big");
  rings.smallReward = smallReward;
  rings.medReward = medReward;
  rings.bigReward = bigReward;
  // This value stands if the target or the player is not found, and no finite ring radius reaches
  // it.
  float distance = INFINITY;
  eng::GameObject* target = eng::GameObject::FindWithTag(tags::kLuckyShotEffect);
  if (target && player) {
    distance = glm::length(target->transform().position() - player->transform().position());
  } else {
    eng::Log::Error(kLog, "the lucky-shot course has no target tagged \"LS_VFX\"");
  }
  const LuckyShotResult result = ScoreLuckyShot(distance, rings);
  // LuckyShotEnd reads these two members, so they are filled before OnLuckyShotEnd is raised.
  LSReward = result.code;
  currentLSReward = result.coins;
  co_await eng::WaitForEndOfFrame{};
  // The result panels show the course as the shot ended behind their card, as every
  // end-of-level panel does.
  PutScreenshotOn({LuckyShotImage.get(), ScreenshotTarget(LSWin), ScreenshotTarget(LSLose)});
  OnLuckyShotEnd.Invoke();
}

void GameManager::StartingLuckyShots() {
  const std::string text = LuckyShotsAvailableText(PlaysAvailable());
  for (auto* t : {&LShotsCountText, &LShotsCountText2, &LShotsCountText3})
    widgets::SetText(t->get(), text);
}

void GameManager::FSAvailable() {
  StartingLuckyShots();
  OnLuckyShotsRemaining.Invoke();
}

void GameManager::FreeLSTimer() {
  const bool winOpen = IsOpen(LSWin);
  // With neither result panel open there is no label to update, so the saved time is not read.
  if (!winOpen && !IsOpen(LSLose)) return;
  // Absent or unreadable text reads as now (the key table logs the bad text); read
  // before the clock so an absent time never lies ahead of now.
  const eng::DateTime next = SaveKeys::LuckyShotTime.Get();
  const eng::DateTime now = eng::Clock::Now();
  const FreePlayTimerStep step = StepFreePlayTimer(PlaysAvailable(), next, now, fSTaken, pAInvoked);
  using Action = FreePlayTimerStep::Action;
  switch (step.action) {
    case Action::None:
      return;
    case Action::ShowCountdown:
      // If the win panel is open its label gets the countdown, otherwise the lose panel's label
      // does.
      widgets::SetText(winOpen ? LShotsCountText2.get() : LShotsCountText3.get(), step.countdown);
      return;
    case Action::GrantFreePlay:
      // Both values are saved before falling through, because StartingLuckyShots reads the counts
      // back: with 2 in LuckyShotCount the total becomes 3.
      SaveKeys::LuckyShotTime.Set(now);
      SaveKeys::FreeShotCount.Set(1);
      [[fallthrough]];
    case Action::RefreshPlays:
      StartingLuckyShots();
      OnLuckyShotsRemaining.Invoke();
      return;
  }
}

}  // namespace golf
