/*
 * Fills the level map each time it is enabled: it takes the button, page and spawn point lists
 * from MenuSceneHelper, paints the pages for the selected mode, then sets each button to locked,
 * open or highlighted from the save. The lists must be taken first, as the later steps index into
 * them. Scrolling to the highlighted level waits for Update, and the button tweens start half a
 * second later. A press stores the level in MenuManager and brings up the kit panel.
 */
#include "menus/level_selection.h"

#include <algorithm>

#include "audio/menu_audio.h"
#include "menus/menu_manager.h"
#include "menus/menu_scene_helper.h"
#include "menus/mode_selection.h"
#include "persistence/level_save_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_sprites.h"
#include "platform/ui/ui_system.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::TypeRegistration<LevelIndex> regIndex("LevelIndex", [](auto& t) {
  t.Field("levelIndex", &LevelIndex::levelIndex);
});
eng::TypeRegistration<LevelSelection> reg("LevelSelection", [](auto& t) {
  t.Field("noOfLevels", &LevelSelection::noOfLevels);
  t.Field("fadeDuration", &LevelSelection::fadeDuration);
  // Registered with no setter: highlightedLevel can be read through reflection but is changed by
  // Prepare alone.
  t.Property("highlightedLevel", &LevelSelection::highlightedLevel, nullptr);
  t.Method("StartFading", &LevelSelection::StartFading);
});

RemoteConfigManager& Remote() { return RemoteConfigManager::Ensure(); }

// Returns null for a null parent or an index past the last child, so lookups can be nested and a
// page with fewer children is skipped quietly.
eng::GameObject* Child(eng::GameObject* go, int i) {
  if (!go || i < 0 || go->transform().childCount() <= i) return nullptr;
  return &go->transform().GetChild(i)->gameObject();
}

// An empty sprite name keeps the picture already there, but the colour is set in either case.
void Paint(eng::GameObject* go, const std::string& sprite, const eng::Color& color) {
  if (!go) return;
  eng::Image* img = go->GetComponent<eng::Image>();
  if (!img) return;
  if (!sprite.empty()) img->SetSprite(eng::UiSprites::Get(sprite));
  img->color = color;
}

// Hides every child of `parent` and shows the one numbered `n`.
void ShowOnly(eng::GameObject* parent, int n) {
  if (!parent) return;
  for (int i = 0; i < parent->transform().childCount(); ++i)
    parent->transform().GetChild(i)->gameObject().SetActive(i == n);
}

void SetActive(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

// References that are already assigned are kept; the lookups by name fill in the missing ones. The
// level count, in contrast, is overwritten with the menu manager's total.
void LevelSelection::Awake() {
  if (eng::GameObject* mm = eng::GameObject::Find("Menu Manager"))
    if (!menuAudio) menuAudio = mm->GetComponent<MenuAudio>();
  noOfLevels = MenuManager::Ensure().totalLevels;
  if (!menuSceneHelper)
    if (eng::GameObject* canvas = eng::GameObject::Find("Canvas"))
      menuSceneHelper = canvas->GetComponent<MenuSceneHelper>();
}

// Without a helper the lists stay as they were, empty on a first opening, and the loops over them
// then do nothing.
void LevelSelection::TakeMap() {
  MenuSceneHelper* helper = menuSceneHelper.get();
  if (!helper) {
    eng::Log::Error("menu",
                    "the level selection finds no level map (MenuSceneHelper on \"Canvas\")");
    return;
  }
  levelButtons = helper->levelButtons;
  levelBGs = helper->levelBGs;
  levelSpawnPoints = helper->levelSpawnPoints;
  // resize keeps the flags of slots already prepared, so reopening the map does not bind their
  // handlers again.
  prepared_.resize(levelButtons.size(), false);
}

void LevelSelection::OnEnable() {
  TakeMap();
  const int m = MenuManager::Ensure().selectedMode;
  Decorate(m);
  Prepare(m);
  StartCoroutine(PlayButtonTweens());
}

// Pages differ by position: page 0 is the "under construction" one, page 1 and the last page have
// fixed decorations per mode, and those between get a random one. With just two pages, page 1
// takes the p == 1 branch and the branch for the last page is never reached.
void LevelSelection::Decorate(int m) {
  if (modeSprites.empty()) return;
  // The index is clamped, so a mode beyond the list uses the last entry's pictures instead of
  // reading out of bounds.
  const ModeSprites& s = modeSprites[std::clamp(m, 0, static_cast<int>(modeSprites.size()) - 1)];
  const int last = static_cast<int>(levelBGs.size()) - 1;
  for (int p = 0; p <= last; ++p) {
    eng::GameObject* page = levelBGs[p].get();
    if (!page) continue;
    if (p == 0) {
      Paint(page, s.underConstructionSprite, s.biomeColor);
      SetActive(Child(page, 0), false);
      SetActive(Child(page, 1), false);
      continue;
    }
    Paint(page, s.biomeSprite, s.biomeColor);
    Paint(Child(page, 0), s.overlaySprite, s.overlayColor);
    Paint(Child(page, 1), s.pathSprite, s.pathColor);
    if (p == 1) {
      eng::GameObject* c4 = Child(page, 4);
      SetActive(c4, true);
      // Uses the unclamped mode: if no child has that number, all of them end up hidden.
      ShowOnly(Child(c4, 1), m);
    } else if (p == last) {
      eng::GameObject* c3 = Child(page, 3);
      SetActive(c3, true);
      ShowOnly(Child(c3, 0), m);
      ShowOnly(Child(c3, 1), m);
    } else {
      eng::GameObject* c5 = Child(page, 5);
      SetActive(c5, true);
      if (!c5) continue;
      for (int i = 0; i < c5->transform().childCount(); ++i) {
        eng::GameObject* group = &c5->transform().GetChild(i)->gameObject();
        // -1 matches no child, so this clears whatever an earlier opening had shown in the group
        // before one is picked anew.
        ShowOnly(group, -1);
        group->SetActive(false);
      }
      eng::GameObject* mine = Child(c5, m);
      SetActive(mine, true);
      // The pick is made afresh at each opening, so a middle page can look different from one
      // visit to the next.
      if (mine && mine->transform().childCount() > 0)
        SetActive(Child(mine, eng::Random::Range(0, mine->transform().childCount())), true);
    }
  }
}

// Works in two passes: availability of all levels is read first, because styling level a also
// looks at level a + 1.
void LevelSelection::Prepare(int m) {
  LevelSaveSystem store;
  // Levels count from one here and from zero in the save, hence a - 1.
  for (int a = 1; a <= noOfLevels; ++a) levels[a] = store.CheckLevelAvailability(m, a - 1);
  const int slots = static_cast<int>(levelButtons.size());
  highlighted_ = 0;
  for (int a = 1; a <= noOfLevels && a <= slots; ++a) {
    // Slots run backwards: with 10 buttons level 1 is in slot 9 and level 10 in slot 0. Buttons,
    // spawn points and prepared_ share this numbering.
    const int slot = slots - a;
    eng::Button* button = levelButtons[slot].get();
    if (!button) continue;
    eng::GameObject& go = button->gameObject();
    auto* index = go.GetComponent<LevelIndex>();
    if (!index) index = go.AddComponent<LevelIndex>();
    index->levelIndex = a;
    // A button gets its handler once; binding at each opening would make a single press run
    // LevelButton several times.
    if (!prepared_[slot]) {
      prepared_[slot] = true;
      // The level travels with the button's own handler, not through the selection.
      button->onClick.AddListener([self = eng::Ref<LevelSelection>(this), a] {
        if (!self) return;
        if (self->menuAudio) self->menuAudio->PlaySmallClickSound();
        self->LevelButton(a);
      });
    }
    eng::GameObject* number =
        go.transform().Find("Text") ? &go.transform().Find("Text")->gameObject() : nullptr;
    eng::GameObject* lock =
        go.transform().Find("Lock") ? &go.transform().Find("Lock")->gameObject() : nullptr;
    eng::GameObject* sparkle = Child(levelSpawnPoints[slot].get(), 0);
    // The spawn point's first child can be the button itself; treating it as a sparkle would hide
    // the button.
    if (sparkle == &go) sparkle = nullptr;
    SetActive(sparkle, false);
    const bool open = levels[a];
    if (!open) {
      Paint(&go, lockedLevelSprite, lockedLevelColor);
      SetActive(number, false);
      SetActive(lock, true);
      button->SetInteractable(false);
      continue;
    }
    // An open level is highlighted when the one after it is locked or does not exist. With levels
    // 1 to 4 open that is level 4; with all open it is the last level.
    const bool nextOpen = a < noOfLevels && levels[a + 1];
    if (nextOpen) {
      Paint(&go, unlockedLevelSprite, unlockedLevelColor);
    } else {
      Paint(&go, selectedLevelSprite, selectedLevelColor);
      highlighted_ = a;
      if (sparkle) {
        sparkle->SetActive(true);
        if (auto* ps = sparkle->GetComponent<eng::ParticleSystem>()) ps->Play();
      }
      // The map scrolls there once the pages have been laid out (the next frame).
      snapSlot_ = levelSpawnPoints[slot]->GetComponent<eng::RectTransform>();
    }
    SetActive(lock, false);
    SetActive(number, true);
    if (number)
      if (auto* t = number->GetComponent<eng::Text>()) t->text = std::to_string(a);
    button->SetInteractable(true);
  }
  // The map is scratch space for this pass; the next opening reads the save again.
  levels.clear();
}

// The pending slot is cleared before the scroll, so it happens once per opening and the player can
// move the map freely afterwards.
void LevelSelection::Update() {
  if (!snapSlot_) return;
  eng::Ref<eng::RectTransform> slot = snapSlot_;
  snapSlot_.reset();
  SnapTo(*slot);
}

// Restarts the highlighted level's tween and rewinds the others, which also stops a button that
// was highlighted at an earlier opening from staying in motion.
eng::Routine LevelSelection::PlayButtonTweens() {
  co_await eng::WaitForSeconds{0.5f};
  for (int a = 1; a <= noOfLevels && a <= static_cast<int>(levelButtons.size()); ++a) {
    eng::Button* b = levelButtons[levelButtons.size() - a].get();
    if (!b) continue;
    auto* tween = b->GetComponent<eng::TweenAnimation>();
    if (!tween) continue;
    if (a == highlighted_)
      tween->Restart();
    else
      tween->Rewind();
  }
}

void LevelSelection::SnapTo(eng::RectTransform& slot) {
  if (!levelsParent) return;
  // The rectangles read below must be current; right after the map is enabled they may still be
  // those from before the layout.
  eng::UiSystem::UpdateLayout();
  auto* self = GetComponent<eng::RectTransform>();
  if (!self) return;
  // Screen pixels per interface unit, from this screen's own rectangle.
  const eng::Rect screen = self->worldRect();
  const float units = self->rect().height;
  const float scale = units > 0 ? screen.height / units : 1.f;
  const eng::Rect target = slot.worldRect();
  const float centre = screen.y + screen.height * 0.5f;
  const float slotCentre = target.y + target.height * 0.5f;
  // The distance is in pixels while the position is in units. With a view 1920 pixels and 960
  // units high the scale is 2, so a slot centre at 660 against a view centre at 960 adds (960 -
  // 660) / 2 = 150 units to y.
  eng::Vec2 pos = levelsParent->anchoredPosition();
  pos.y += (centre - slotCentre) / (scale > 0 ? scale : 1.f);
  pos.x = 0;
  levelsParent->SetAnchoredPosition(pos);
}

// The level is stored before the kit panel is switched on, so anything that wakes with the panel
// can already read it.
void LevelSelection::LevelButton(int levelIndex) {
  MenuManager& menu = MenuManager::Ensure();
  menu.selectedLevel = levelIndex;
  SetActive(kitPanel.get(), true);
  if (kitPanelAnimation) kitPanelAnimation->PlayForward();
  SetActive(coinTopRight.get(), true);
  SetActive(clickStopperPanel.get(), true);
  Remote().SetScreen("kitselection_screen");
  // The event uses the mode shown by ModeSelection if there is one. It is reported from one: mode
  // 0 with level 7 gives "mode_1_level_7_selected".
  const int mode =
      ModeSelection::instance ? ModeSelection::instance->currentMode() : menu.selectedMode;
  Remote().LogEvent("mode_" + std::to_string(mode + 1) + "_level_" +
                    std::to_string(menu.selectedLevel) + "_selected");
}

// Depends on the pressed button being the event system's selected object and on the LevelIndex
// that Prepare put on it.
void LevelSelection::LevelButton() {
  eng::GameObject* pressed = eng::EventSystem::current()->currentSelectedGameObject();
  LevelIndex* index = pressed ? pressed->GetComponent<LevelIndex>() : nullptr;
  if (!index) {
    eng::Log::Warning("menu",
                      "a level button was pressed with no level button selected; nothing chosen");
    return;
  }
  LevelButton(index->levelIndex);
}

void LevelSelection::StartFading(bool isFading) { StartCoroutine(Fade(isFading)); }

// True fades out, false fades in. With a duration of 0.25 and frames of 0.1 seconds, fading out
// gives alpha 1, 0.6, 0.2 and then 0, as the clamp catches the step below zero.
eng::Routine LevelSelection::Fade(bool isFading) {
  if (!levelCanvasGroup) co_return;
  // The lower bound keeps a duration of zero from dividing by zero; such a fade ends after about
  // one frame.
  const float d = std::max(1e-4f, fadeDuration);
  float t = isFading ? d : 0.f;
  for (;;) {
    levelCanvasGroup->alpha = std::clamp(t / d, 0.f, 1.f);
    if (isFading ? t <= 0 : t >= d) break;
    co_await eng::NextFrame{};
    t += isFading ? -eng::Time::deltaTime : eng::Time::deltaTime;
  }
  levelCanvasGroup->alpha = isFading ? 0.f : 1.f;
}

}  // namespace golf
