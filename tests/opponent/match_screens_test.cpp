// The match's own screens in the game scene, laid out on a phone, a tall phone and a
// landscape window: the heads-up panel keeps clear of the pause button and of the
// screen's edges, its avatars, counters and dial never touch, and every caption fits
// where it is written.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "level/level_manager.h"
#include "level/level_type.h"
#include "menus/menu_manager.h"
#include "opponent/pvp_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "scenes/game_scene.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using eng::Rect;

struct ScreenSize {
  int w, h;
};
const ScreenSize kScreens[] = {{540, 960}, {1280, 720}, {720, 1600}};

std::string Name(const ScreenSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

class MatchScreensTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    golf::RegisterGameScene();
    golf::SetCommandLineSelection(0, 1);
    golf::LevelType::type = golf::LevelType::Type::PVP;
    golf::LevelManager::matchCourse = 0;
    eng::SceneManager::LoadSceneImmediate(golf::kGameSceneIndex);
    Frames(2);
  }
  void TearDown() override {
    golf::LevelType::type = golf::LevelType::Type::NORMAL;
    golf::LevelManager::matchCourse = -1;
    EngineTest::TearDown();
  }

  static void LayOut(const ScreenSize& s) {
    eng::Screen::width = s.w;
    eng::Screen::height = s.h;
    eng::UiSystem::ForceLayout();
  }
};

// Inactive screens too: the root is found by name, the rest along the children.
GameObject* Get(const std::string& path) {
  const size_t cut = path.find('/');
  GameObject* root = GameObject::Find(path.substr(0, cut));
  if (!root || cut == std::string::npos) return root;
  eng::Transform* t = root->transform().Find(path.substr(cut + 1));
  return t ? &t->gameObject() : nullptr;
}
GameObject* Show(const char* path) {
  GameObject* go = Get(path);
  if (go) go->SetActive(true);
  eng::UiSystem::ForceLayout();
  return go;
}
Rect At(const std::string& path) {
  GameObject* go = Get(path);
  EXPECT_NE(go, nullptr) << path;
  if (!go) return {};
  return go->GetComponent<eng::RectTransform>()->worldRect();
}

// A rectangle shrunk by `gap` on every side: two pieces whose shrunk rectangles do not
// meet keep at least twice that apart.
Rect Inset(const Rect& r, float gap) {
  return Rect::MinMax(r.xMin() - gap, r.yMin() - gap, r.xMax() + gap, r.yMax() + gap);
}

void ExpectOnScreen(const Rect& r, const ScreenSize& s, const std::string& what) {
  EXPECT_GE(r.xMin(), -0.5f) << what;
  EXPECT_GE(r.yMin(), -0.5f) << what;
  EXPECT_LE(r.xMax(), s.w + 0.5f) << what;
  EXPECT_LE(r.yMax(), s.h + 0.5f) << what;
}

// Pieces at least `gap` canvas units apart.
void ExpectApart(const std::vector<std::pair<std::string, Rect>>& pieces, float gap,
                 const std::string& where) {
  const float units = float(eng::Screen::height) /
                      Get("Match Canvas")->GetComponent<eng::RectTransform>()->rect().height;
  const float half = gap * units / 2;
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j)
      EXPECT_FALSE(Inset(pieces[i].second, half).Overlaps(Inset(pieces[j].second, half)))
          << pieces[i].first << " and " << pieces[j].first << " on " << where;
}

// The width a text takes on one line at the size it is shown at.
float ShownWidth(eng::Text& t) {
  const int size = t.fontSize;
  t.fontSize = t.shownFontSize();
  const float width = t.preferredWidth();
  t.fontSize = size;
  return width;
}

TEST_F(MatchScreensTest, TheHeadsUpPanelKeepsClearOfThePauseButtonAndItsPiecesApart) {
  ASSERT_NE(Show("Match Canvas/Match HUD"), nullptr);
  for (const ScreenSize& s : kScreens) {
    LayOut(s);
    const std::string where = Name(s);
    const Rect hud = At("Match Canvas/Match HUD");
    const Rect pause = At("In-Game Interface/Pause Button");
    ExpectOnScreen(hud, s, "the panel on " + where);
    EXPECT_FALSE(Inset(hud, 4).Overlaps(pause)) << "the panel under the pause button on " << where;

    std::vector<std::pair<std::string, Rect>> pieces;
    for (const char* piece :
         {"Player Frame", "Player Shots", "Dial", "Opponent Shots", "Opponent Frame"})
      pieces.emplace_back(piece, At(std::string("Match Canvas/Match HUD/") + piece));
    ExpectApart(pieces, 8.f, where);

    // Each counter is one line as wide as its place at most; the clock fits inside the dial.
    const struct {
      const char* counter;
      std::vector<const char*> texts;
    } kCounters[] = {{"Player Shots", {"SHOTS : 00", "SHOTS : 99", "SHOTS : 100"}},
                     {"Opponent Shots", {"SHOTS : 00", "SHOTS : 99", "SHOTS : 100"}},
                     {"Timer", {"02 : 00", "00 : 00", "10 : 00"}}};
    for (const auto& [counter, texts] : kCounters) {
      auto* t = Get(std::string("Match Canvas/Match HUD/") + counter)->GetComponent<eng::Text>();
      ASSERT_NE(t, nullptr) << counter;
      for (const char* text : texts) {
        t->text = text;
        EXPECT_EQ(t->Lines().size(), 1u) << counter << " " << text << " on " << where;
        EXPECT_LE(ShownWidth(*t), t->rectTransform().rect().width + 0.5f)
            << counter << " " << text << " on " << where;
      }
    }
    const Rect dial = At("Match Canvas/Match HUD/Dial");
    const Rect clock = At("Match Canvas/Match HUD/Timer");
    EXPECT_LE(clock.width, dial.width * 0.75f) << "the clock inside the ring on " << where;
  }
}

TEST_F(MatchScreensTest, TheStartOverlayAndTheResultPanelLieWholeOnTheScreen) {
  ASSERT_NE(Show("Match Canvas/Match Start"), nullptr);
  ASSERT_NE(Show("Match Canvas/Match Result"), nullptr);
  for (const ScreenSize& s : kScreens) {
    LayOut(s);
    const std::string where = Name(s);
    std::vector<std::pair<std::string, Rect>> start;
    for (const char* piece : {"Title", "Prize", "Player Frame", "Versus", "Opponent Frame", "You",
                              "Rival", "Play", "Rules"})
      start.emplace_back(piece, At(std::string("Match Canvas/Match Start/") + piece));
    for (const auto& [name, r] : start) ExpectOnScreen(r, s, name + " on " + where);
    ExpectApart(start, 8.f, "the start overlay on " + where);

    const Rect card = At("Match Canvas/Match Result/Card");
    ExpectOnScreen(card, s, "the result card on " + where);
    std::vector<std::pair<std::string, Rect>> result;
    for (const char* piece : {"You Win", "Pot", "Player Avatar Frame", "Versus",
                              "Opponent Avatar Frame", "Double", "Home"})
      result.emplace_back(piece, At(std::string("Match Canvas/Match Result/Card/") + piece));
    ExpectApart(result, 4.f, "the result card on " + where);
    // Every title and the pot's longest caption fit their places.
    for (const char* title : {"You Win", "You Lose", "Draw", "Pot"}) {
      auto* t =
          Get(std::string("Match Canvas/Match Result/Card/") + title)->GetComponent<eng::Text>();
      ASSERT_NE(t, nullptr) << title;
      for (const char* text : {"YOU WIN!", "YOU LOSE", "NO CONNECTION", "STAKE RETURNED", "200"}) {
        t->text = text;
        EXPECT_LE(ShownWidth(*t), t->rectTransform().rect().width + 0.5f) << title << " " << text;
      }
    }
  }
}

// The result panel closes the round: the pause button goes, and the doubling button says
// what it pays (on a loss, the stake back).
TEST_F(MatchScreensTest, TheResultPanelTakesThePauseButtonAwayAndNamesWhatTheAdvertPays) {
  const struct {
    golf::PvP_Manager::Result result;
    const char* label;
  } kCases[] = {{golf::PvP_Manager::Result::Win, "x2 COINS"},
                {golf::PvP_Manager::Result::Lose, "WIN BACK 50"},
                {golf::PvP_Manager::Result::Draw, "x2 COINS"}};
  for (const auto& c : kCases) {
    eng::SceneManager::LoadSceneImmediate(golf::kGameSceneIndex);
    Frames(2);
    GameObject* pause = Get("In-Game Interface/Pause Button");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->activeSelf());
    auto* manager = Get("Match Canvas/Match Result")->GetComponent<golf::PvP_Manager>();
    ASSERT_NE(manager, nullptr);
    manager->GameEnd(static_cast<int>(c.result));
    Frames(2);
    EXPECT_FALSE(pause->activeSelf()) << c.label;
    EXPECT_EQ(Get("Match Canvas/Match Result/Card/Double/Text")->GetComponent<eng::Text>()->text,
              c.label);
  }
}

}  // namespace
