#pragma once
// Puts the game's sound players into a scene with every source and clip in place,
// for scenes built in code. (Templates can do the same: clip fields take the names
// in sound_names.h.)
//
// Game scene, on the ball's object: an AudioManager with its one-shot AudioSource,
// and a child "Sounds" (added last, so existing child indices stay) holding one
// object per loop: "Forest Music", "Desert Music", "Winter Music" (looping music,
// started by the mode set-up), "Rolling Ground", "Rolling Wood", "Rolling Pipe"
// and "Fireworks" (looping, started by the ball).
//
// Menu scene, on "Menu Manager": a MenuAudio with its one-shot AudioSource and a
// child "Background Music" that starts playing the menu music with the scene (at
// volume 0 until MenuAudio sets the music volume).

#include "audio/audio_manager.h"
#include "audio/menu_audio.h"
#include "platform/core/game_object.h"

namespace golf {

AudioManager& AddGameAudio(eng::GameObject& player);
MenuAudio& AddMenuAudio(eng::GameObject& menuManager);

}  // namespace golf
