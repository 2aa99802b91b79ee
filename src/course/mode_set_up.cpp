/*
 * Maps one mode number to a forest, desert or snow dress in three independent steps run by Start.
 * Each step asks DressedMode afresh and passes nothing to the others, so any of them can also be
 * called alone through its registered name. A missing scene object or material makes its own step
 * skip work and does not stop the rest.
 */
#include "course/mode_set_up.h"

#include "audio/audio_manager.h"
#include "course/biomes_tex_change.h"
#include "level/game_names.h"
#include "level/tutorial.h"
#include "menus/menu_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<ModeSetUp> reg("ModeSetUp", [](auto& t) {
  t.Field("levelPhysicMaterial", &ModeSetUp::levelPhysicMaterial);
  t.Field("levelMaterial", &ModeSetUp::levelMaterial);
  t.Field("forestMaterial", &ModeSetUp::forestMaterial);
  t.Field("desertMaterial", &ModeSetUp::desertMaterial);
  t.Field("snowMaterial", &ModeSetUp::snowMaterial);
  t.Field("audioManager", &ModeSetUp::audioManager);
  t.Method("BiomeSetUp", &ModeSetUp::BiomeSetUp);
  t.Method("LevelSetUp", &ModeSetUp::LevelSetUp);
  t.Method("MusicSetUp", &ModeSetUp::MusicSetUp);
  // After the sound player has taken its stored volumes.
  t.ExecutionOrder(100);
});
}  // namespace

int ModeSetUp::DressedMode() {
  // The tutorial is tested first, so the menu manager is not asked for while it runs.
  return Tutorial::IsTutorial ? 0 : MenuManager::Ensure().selectedMode;
}

const eng::MaterialPtr& ModeSetUp::For(const Look& look, int mode) {
  // A static empty pointer gives the default case something to refer to after the call returns.
  // The other cases refer into `look`, so their result is valid only as long as that Look lives.
  static const eng::MaterialPtr none;
  switch (mode) {
    case 0:
      return look.forest;
    case 1:
      return look.desert;
    case 2:
      return look.snow;
    default:
      return none;
  }
}

void ModeSetUp::Start() {
  BiomeSetUp();
  LevelSetUp();
  MusicSetUp();
}

void ModeSetUp::BiomeSetUp() {
  using Biome = Biomes_TexChange::Biome_Type;
  eng::GameObject* environment = eng::GameObject::Find(objects::kEnvironment);
  Biomes_TexChange* palette =
      environment ? environment->GetComponentInChildren<Biomes_TexChange>() : nullptr;
  if (!palette) return;
  switch (DressedMode()) {
    case 0:
      palette->Biome = Biome::Grass_01;
      break;
    case 1:
      palette->Biome = Biome::Desert_01;
      break;
    case 2:
      palette->Biome = Biome::Snow_01;
      break;
    default:
      break;
  }
}

void ModeSetUp::LevelSetUp() {
  const int mode = DressedMode();
  auto dress = [mode](const Look& look) {
    const eng::MaterialPtr& from = For(look, mode);
    // The properties are copied into the shared target instead of swapping the material, so
    // whatever already draws with the target needs no reassigning. In mode 1, for example,
    // desertMaterial is copied over levelMaterial.
    if (look.target && from) look.target->CopyPropertiesFromMaterial(*from);
  };
  dress(Look{levelMaterial, forestMaterial, desertMaterial, snowMaterial});
  for (const Look& look : extraLooks) dress(look);
}

void ModeSetUp::MusicSetUp() {
  eng::GameObject* player = eng::GameObject::Find(objects::kPlayer);
  // Cleared when the player is not found, so one check covers both a missing object and a missing
  // component.
  audioManager = player ? player->GetComponent<AudioManager>() : nullptr;
  if (!audioManager) {
    eng::Log::Warning("course", "no sound player on the ball; the level plays without music");
    return;
  }
  switch (DressedMode()) {
    case 0:
      audioManager->PlayForestMusic();
      break;
    case 1:
      audioManager->PlayDesertMusic();
      break;
    case 2:
      audioManager->PlayWinterMusic();
      break;
    default:
      break;
  }
}

}  // namespace golf
