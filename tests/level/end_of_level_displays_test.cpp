// The small components that dress the end of a level: the panels' entrance sounds,
// the praise texts that wait for other panels, the delayed show-and-hide, the
// end-of-game coin total and the level controls that return with their container.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "level/delayed_activation.h"
#include "level/display_win_texts.h"
#include "level/end_game.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/in_game_ui_sounds.h"
#include "level/level_type.h"
#include "level/level_ui_container_activation.h"
#include "level/tutorial.h"
#include "platform/audio/audio_system.h"
#include "platform/core/time.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/text.h"
#include "store/coins_controller.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using Type = LevelType::Type;

// 4800 samples at 48000 a second give a mono clip of a tenth of a second. The name matters more
// than the sound, as Played finds a clip's events by it.
eng::AudioClipPtr Clip(const std::string& name) {
  return eng::AudioClip::Create(name, 1, 48000, std::vector<float>(4800, 0.1f));
}

// The object is switched off before it is handed back, so a test can add components and set their
// references before the object opens for the first time.
eng::GameObject* Hidden(const std::string& name, eng::Transform* parent = nullptr) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  go->SetActive(false);
  return go;
}

std::string TextOf(const eng::Ref<eng::GameObject>& go) {
  const eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
  return t ? t->GetText() : "<none>";
}

class EndOfLevelTest : public testing_support::EngineTest {
 protected:
  // Game times of every one-shot of that clip.
  std::vector<float> Played(const std::string& clip) const {
    // The event log is read from its start on each call and is not cleared between openings, so
    // the result grows: after the second opening of a panel it holds two times.
    std::vector<float> at;
    for (const auto& e : eng::AudioSystem::Get()->events())
      if (e.kind == eng::AudioEvent::Kind::PlayOneShot && e.clip == clip) at.push_back(e.time);
    return at;
  }
};

TEST_F(EndOfLevelTest, EachOpeningOfAnEndPanelPlaysItsTweenAndThenItsSound) {
  eng::GameObject* player = eng::GameObject::Create(objects::kPlayer);
  player->AddComponent<eng::AudioSource>()->playOnAwake = false;
  auto* audio = player->AddComponent<AudioManager>();
  audio->winSound = Clip("winSound");
  audio->loseSound = Clip("loseSound");
  audio->outOfShotsSound = Clip("outOfShotsSound");
  eng::GameObject* canvas = eng::GameObject::Create("In-Game Interface");
  std::map<std::string, eng::TweenAnimation*> tweens;
  for (const char* name : {"Win Panel", "Lose Panel", "Extra Shot Panel"}) {
    eng::GameObject* panel = Hidden(name, &canvas->transform());
    eng::GameObject* card = eng::GameObject::Create("Card", &panel->transform());
    auto* tween = card->AddComponent<eng::TweenAnimation>();
    tween->animationType = eng::TweenAnimationType::PunchScale;
    tween->endValueV3 = {0.2f, 0.2f, 0};
    tween->duration = 0.4f;
    // With autoPlay off, a tween found playing after the panel opens was started by the opening
    // and not by the tween itself.
    tween->autoPlay = false;
    tweens[name] = tween;
  }
  // The sounds component is added last, when all three panels and their cards already hang under
  // the canvas.
  canvas->AddComponent<InGameUISounds>();
  Frames(2);

  struct Case {
    const char* panel;
    const char* clip;
    float delay;
  };
  for (const Case c : {Case{"Win Panel", "winSound", 0.5f}, Case{"Lose Panel", "loseSound", 0.f},
                       Case{"Extra Shot Panel", "outOfShotsSound", 0.5f}}) {
    SCOPED_TRACE(c.panel);
    eng::GameObject* panel = &canvas->transform().Find(c.panel)->gameObject();
    // Opened twice: one tween and one sound for each opening, none while it stays open.
    for (int opening = 1; opening <= 2; ++opening) {
      panel->SetActive(true);
      Frames(1);
      // The time is read after the frame that follows the opening, so the measured delay can be
      // off by about a frame. The tolerance below is a frame and a half, 0.025 s.
      const float opened = eng::Time::time;
      EXPECT_TRUE(tweens[c.panel]->IsPlaying());
      Frames(60);  // a second
      const std::vector<float> at = Played(c.clip);
      // The count is the total so far: 1 after the first opening, 2 after the second. A missing
      // sound and a repeated one both fail here, and the assert also keeps at.back() from being
      // called on an empty vector.
      ASSERT_EQ(at.size(), size_t(opening));
      EXPECT_NEAR(at.back() - opened, c.delay, 1.5f / 60);
      panel->SetActive(false);
      Frames(2);
    }
  }
}

TEST_F(EndOfLevelTest, PraiseTextsWaitForThePanelsInTheirWay) {
  eng::GameObject* pause = Hidden("Pause Panel");
  eng::GameObject* outOfShots = Hidden("Extra Shot Panel");
  auto* texts = eng::GameObject::Create("Win Texts")->AddComponent<DisplayWinTexts>();
  texts->pausePanel = pause;
  texts->outOfShotsPanel = outOfShots;
  texts->perfectText = Hidden("Perfect");
  texts->greatText = Hidden("Great");
  texts->niceText = Hidden("Nice");
  texts->lastShotText = Hidden("Last Shot");
  // One second is 60 frames at this test's rate, and the frame counts below are chosen around
  // that.
  texts->showSeconds = 1.f;
  Frames(1);

  // The great text asked for while the last-shot warning shows waits until it has gone.
  texts->DisplayLastShotText();
  Frames(2);
  ASSERT_TRUE(texts->lastShotText->activeSelf());
  texts->DisplayGreatText();
  // About 32 frames have passed since the warning was asked for, so it still has roughly half of
  // its second left and must hold the great text back.
  Frames(30);
  EXPECT_FALSE(texts->greatText->activeSelf());
  Frames(40);  // the warning's second is over
  EXPECT_FALSE(texts->lastShotText->activeSelf());
  EXPECT_TRUE(texts->greatText->activeSelf());
  // The great text's own second runs out here. Left showing, it would still be in the way of the
  // first text in the table.
  Frames(70);

  // A win while paused shows its praise when the pause panel closes; the warning also
  // waits for the out-of-shots panel.
  struct Case {
    // Each row pairs a blocker with the method that asks for a text and the field that holds it.
    // The two member pointers must name the same text, or the row would watch the wrong object.
    eng::GameObject* blocker;
    void (DisplayWinTexts::*display)();
    eng::Ref<eng::GameObject> DisplayWinTexts::*text;
  };
  for (const Case c :
       {Case{pause, &DisplayWinTexts::DisplayPerfectText, &DisplayWinTexts::perfectText},
        Case{pause, &DisplayWinTexts::DisplayNiceText, &DisplayWinTexts::niceText},
        Case{pause, &DisplayWinTexts::DisplayGreatText, &DisplayWinTexts::greatText},
        Case{pause, &DisplayWinTexts::DisplayLastShotText, &DisplayWinTexts::lastShotText},
        Case{outOfShots, &DisplayWinTexts::DisplayLastShotText, &DisplayWinTexts::lastShotText}}) {
    eng::GameObject* text = (texts->*c.text).get();
    SCOPED_TRACE(text->name);
    c.blocker->SetActive(true);
    (texts->*c.display)();
    // 90 frames are longer than showSeconds. If the text's second ran down behind the blocker, the
    // text would be over before the blocker closed and the last check would fail.
    Frames(90);
    EXPECT_FALSE(text->activeSelf());
    c.blocker->SetActive(false);
    Frames(2);
    EXPECT_TRUE(text->activeSelf());
    // Lets the shown text finish before the next row, since one text waits for another.
    Frames(70);
  }
}

// The delays are 0.5 s and 1 s, so the checks at frames 20, 40 and 70 fall before both, between
// them and after both. The banner goes away in every row, even where the hint is held back.
TEST_F(EndOfLevelTest, DelayedActivationShowsNothingInBonusMatchAndTutorialLevels) {
  struct Case {
    Type type;
    bool tutorial;
    bool withPause;
    bool pauseOpen;
    bool shown;
  };
  for (const Case c :
       {Case{Type::NORMAL, false, true, false, true}, Case{Type::NORMAL, false, true, true, false},
        Case{Type::LUCKY_SHOT, false, true, false, false},
        Case{Type::MINI_GAME, false, true, false, false},
        Case{Type::PVP, false, true, false, false}, Case{Type::NORMAL, true, true, false, false},
        Case{Type::LUCKY_SHOT, false, false, false, true}}) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " tutorial " << c.tutorial << " pause "
                                    << c.withPause << c.pauseOpen);
    LevelType::type = c.type;
    Tutorial::IsTutorial = c.tutorial;
    eng::GameObject* pause = Hidden("Pause");
    pause->SetActive(c.pauseOpen);
    eng::GameObject* hint = Hidden("Hint");
    eng::GameObject* banner = eng::GameObject::Create("Banner");
    auto* delayed = eng::GameObject::Create("Delayed")->AddComponent<DelayedActivation>();
    delayed->activationDelay = 0.5f;
    delayed->deactivationDelay = 1.f;
    delayed->gameObjectsToActivate = {hint};
    delayed->gameObjectsToDeactivate = {banner};
    // The last row leaves pausePanel unset and expects the hint in a lucky shot level, so the
    // level kind holds the hint back only when there is a pause panel to look at.
    if (c.withPause) delayed->pausePanel = pause;
    Frames(20);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(banner->activeSelf());
    Frames(20);
    EXPECT_EQ(hint->activeSelf(), c.shown);
    Frames(30);
    EXPECT_FALSE(banner->activeSelf());
  }
  // Both values are static and would otherwise keep what the last row put in them.
  LevelType::type = Type::NORMAL;
  Tutorial::IsTutorial = false;
}

TEST_F(EndOfLevelTest, TheEndOfGameTotalCountsUpAndEndsOnTheBalance) {
  auto* coins = eng::GameObject::Create("Coins")->AddComponent<CoinsController>();
  struct Case {
    int balance;
    int framesToEnd;  // frames after the first that still show less
  };
  // The total climbs by balance / 1000 a frame in whole numbers. 2500 climbs by 2 and needs 1250
  // frames, which is 1249 after the first. 2501 also climbs by 2, stands at 2500 after 1250 frames
  // and needs one more for the odd coin. 600 and 0 give a step of 0, and the full balance shows at
  // once.
  for (const Case c : {Case{2500, 1249}, Case{2501, 1250}, Case{600, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.balance);
    coins->coins = c.balance;
    eng::GameObject* panel = Hidden("End Game Panel");
    eng::GameObject* label = eng::GameObject::Create("Total", &panel->transform());
    label->AddComponent<eng::Text>();
    // The label is set while the panel is still closed, so it is there when the opening starts the
    // count.
    panel->AddComponent<EndGame>()->rewardText = label;
    panel->SetActive(true);
    Frames(1);
    if (c.framesToEnd > 0) {
      EXPECT_EQ(TextOf(label), "Total Coins : " + std::to_string(c.balance / 1000));
      // Stops one frame short of the end: for 2500 the label stands at 2498 here, and the next
      // frame completes it.
      Frames(c.framesToEnd - 1);
      EXPECT_NE(TextOf(label), "Total Coins : " + std::to_string(c.balance));
      Frames(1);
    }
    EXPECT_EQ(TextOf(label), "Total Coins : " + std::to_string(c.balance));
    // Further frames must not carry the total past the balance.
    Frames(5);
    EXPECT_EQ(TextOf(label), "Total Coins : " + std::to_string(c.balance));
    eng::Destroy(panel);
  }
}

TEST_F(EndOfLevelTest, TheLevelControlsReturnWithTheirContainer) {
  auto* gm = eng::GameObject::Create(objects::kGameManager)->AddComponent<GameManager>();
  eng::GameObject* levelUI = Hidden("Level UI");
  // The panel is given to the GameManager and not to the component on the pause button, which gets
  // no reference of its own here.
  gm->levelUIPanel = levelUI;
  eng::GameObject* pauseButton = Hidden("Pause Button");
  pauseButton->AddComponent<LevelUIContainerActivation>();
  Frames(1);
  // A frame has run with the component on a switched-off button, and that alone must not bring the
  // controls back.
  EXPECT_FALSE(levelUI->activeSelf());
  pauseButton->SetActive(true);
  // No frame runs between the switch and this check, so the controls have to return within
  // SetActive itself.
  EXPECT_TRUE(levelUI->activeSelf());
}

}  // namespace
}  // namespace golf
