#pragma once
// How each of the game's sounds is made. Internal to the sound bank (and the
// export tool): game code asks SoundBank for clips.

#include <string_view>

#include "platform/audio/wav_file.h"

namespace golf::recipes {

inline constexpr int kRate = 48000;

// A one-shot or a rolling/firework loop, mono, not yet normalised. Empty
// samples for a name this file does not make.
eng::WavData RenderEffect(std::string_view name);
// A music loop, stereo, not yet normalised.
eng::WavData RenderMusic(std::string_view name);

}  // namespace golf::recipes
