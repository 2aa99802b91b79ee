/*
 * Builds the audio objects for the two scenes in code. LoopSource makes one silent, looping source
 * on a child object of its own; the two Add functions use it for music and other loops, put a
 * separate source for one-shots on the object they are given, and fill the player component's clip
 * fields from SoundBank. Volumes are left to the player components, which read the stored settings
 * when they start.
 */
#include "audio/audio_setup.h"

#include "audio/sound_bank.h"
#include "audio/sound_names.h"

namespace golf {

namespace {
// The new object is owned by the parent's scene, and the returned pointer is only a reference for
// a player's field.
eng::AudioSource* LoopSource(eng::Transform& parent, const char* objectName, const char* clip,
                             bool playOnAwake) {
  eng::GameObject* go = parent.gameObject().scene().CreateGameObject(objectName, &parent);
  auto* source = go->AddComponent<eng::AudioSource>();
  source->playOnAwake = playOnAwake;
  source->SetLoop(true);
  // Silent from the outset, so a source that plays on awake isn't heard before the music setting
  // has been applied.
  source->SetVolume(0.f);
  source->SetClip(SoundBank::Get(clip));
  return source;
}
}  // namespace

AudioManager& AddGameAudio(eng::GameObject& player) {
  // Not stored in the manager here: AudioManager takes its one-shot source from its own object at
  // start, so the source has to sit on the same object.
  auto* oneShots = player.AddComponent<eng::AudioSource>();
  oneShots->playOnAwake = false;
  auto* am = player.AddComponent<AudioManager>();
  eng::GameObject* sounds = player.scene().CreateGameObject("Sounds", &player.transform());
  eng::Transform& t = sounds->transform();
  am->forestMusic = LoopSource(t, "Forest Music", sounds::kMusicForest, false);
  am->desertMusic = LoopSource(t, "Desert Music", sounds::kMusicDesert, false);
  am->winterMusic = LoopSource(t, "Winter Music", sounds::kMusicWinter, false);
  am->rollingGroundSound = LoopSource(t, "Rolling Ground", sounds::kRollGround, false);
  am->rollingWoodSound = LoopSource(t, "Rolling Wood", sounds::kRollWood, false);
  am->rollingPipeSound = LoopSource(t, "Rolling Pipe", sounds::kRollPipe, false);
  am->fireworkSound = LoopSource(t, "Fireworks", sounds::kFirework, false);
  am->fallSound = SoundBank::Get(sounds::kFall);
  am->wallSound = SoundBank::Get(sounds::kWall);
  am->obstacleSound = SoundBank::Get(sounds::kObstacle);
  am->hitSound = SoundBank::Get(sounds::kHit);
  am->potSound = SoundBank::Get(sounds::kPot);
  am->winSound = SoundBank::Get(sounds::kWin);
  am->outOfShotsSound = SoundBank::Get(sounds::kOutOfShots);
  am->loseSound = SoundBank::Get(sounds::kLose);
  am->endGameSound = SoundBank::Get(sounds::kEndGame);
  am->clickSound = SoundBank::Get(sounds::kClick);
  am->purchaseSound = SoundBank::Get(sounds::kPurchase);
  am->coinSound = SoundBank::Get(sounds::kCoin);
  am->coinSingleSound = SoundBank::Get(sounds::kCoinSingle);
  am->popSound = SoundBank::Get(sounds::kPop);
  am->thudSound = SoundBank::Get(sounds::kThud);
  am->stretchSound = SoundBank::Get(sounds::kStretch);
  return *am;
}

MenuAudio& AddMenuAudio(eng::GameObject& menuManager) {
  auto* oneShots = menuManager.AddComponent<eng::AudioSource>();
  oneShots->playOnAwake = false;
  auto* ma = menuManager.AddComponent<MenuAudio>();
  // Set directly, so MenuAudio::Start finds the field filled and skips its own lookup.
  ma->audioSource = oneShots;
  // The only loop here that plays on awake. Nothing in MenuAudio starts the music; it only sets
  // the volume.
  ma->backgroundMusic =
      LoopSource(menuManager.transform(), "Background Music", sounds::kMusicMenu, true);
  ma->smallClickSound = SoundBank::Get(sounds::kSmallClick);
  ma->bigClickSound = SoundBank::Get(sounds::kBigClick);
  ma->cancelSound = SoundBank::Get(sounds::kCancel);
  ma->purchaseSound = SoundBank::Get(sounds::kPurchase);
  ma->coinSound = SoundBank::Get(sounds::kCoin);
  ma->coinSingleSound = SoundBank::Get(sounds::kCoinSingle);
  ma->popSound = SoundBank::Get(sounds::kPop);
  return *ma;
}

}  // namespace golf
