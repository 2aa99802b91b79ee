#pragma once
// The menu's click on a button: the big click for a press that moves the player on
// (play, claim, find a match), the small one for a choice within a screen. The
// sound player may go before the button does; the click then stays silent.

#include "audio/menu_audio.h"
#include "platform/ui/selectable.h"

namespace golf {

inline void AddClickSound(eng::Button* button, MenuAudio* audio, bool big = false) {
  button->onClick.AddListener([a = eng::Ref<MenuAudio>(audio), big] {
    if (!a) return;
    if (big)
      a->PlayBigClickSound();
    else
      a->PlaySmallClickSound();
  });
}

}  // namespace golf
