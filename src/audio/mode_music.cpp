/*
 * Chooses one of three music loops when a level starts, from the level's type first and the
 * selected mode second.
 */
#include "audio/mode_music.h"

#include "audio/audio_manager.h"
#include "level/level_type.h"
#include "menus/menu_manager.h"
#include "platform/core/find_objects.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<ModeMusic> reg("ModeMusic", [](auto& t) {
  // After the sound player has taken its settings.
  t.ExecutionOrder(100);
});
}  // namespace

void ModeMusic::Start() {
  AudioManager* audio = eng::FindObjectOfType<AudioManager>(false);
  if (!audio) {
    eng::Log::Warning("audio", "no sound player in the scene; the level plays without music");
    return;
  }
  const bool normal =
      LevelType::type == LevelType::Type::NORMAL || LevelType::type == LevelType::Type::BONUS;
  // The selected mode counts only for NORMAL and BONUS levels; other types use 0. That, like a
  // mode other than 1 or 2, reaches the default and plays the forest music.
  switch (normal ? MenuManager::Ensure().selectedMode : 0) {
    case 1:
      audio->PlayDesertMusic();
      break;
    case 2:
      audio->PlayWinterMusic();
      break;
    default:
      audio->PlayForestMusic();
      break;
  }
}

}  // namespace golf
