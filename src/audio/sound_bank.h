#pragma once
// Every clip the game plays, made by the game itself (see sound_names.h for the
// names). Effects and texture loops are made the first time they are asked for
// (a few milliseconds each, about 0.1 s for all of them on the very first run;
// later runs read them from the shared cache). Music loops take longer: a music clip stays loading
// until it is first played (or preloaded), then a background thread makes it (or
// reads it from the cache under the data directory) and a source told to play it
// starts as soon as it is ready.
//
// The bank also answers eng::AudioClips look-ups, so templates can name clips:
//   { "type": "AudioSource", "clip": "music_forest", "loop": true }

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_file.h"

namespace golf {

struct SoundSpec {
  enum class Kind { Effect, Loop, Music };
  const char* name;
  Kind kind;
  double minSeconds, maxSeconds;  // the length it must have
  float loudnessDb;               // dBFS RMS of the loudest window
  double loudnessWindow = 0.1;    // seconds; 0: the whole clip (steady loops)

  double Window(double seconds) const { return loudnessWindow > 0 ? loudnessWindow : seconds; }
};

class SoundBank {
 public:
  static constexpr int kRate = 48000;
  // Peak ceiling after normalising: under -1 dBFS even after 16-bit rounding.
  static constexpr float kPeakDb = -1.1f;
  // Part of every cache file name: bump it whenever a recipe changes, or players
  // keep hearing the old sound from their cache.
  static constexpr int kVersion = 2;

  static const std::vector<SoundSpec>& Catalogue();
  static const SoundSpec* Spec(std::string_view name);

  // Makes the finished clip data now, on this thread (normalised, deterministic).
  // Empty samples for an unknown name.
  static eng::WavData Render(std::string_view name);

  // Reads the clip from the cache, or makes it (and caches it when useCache).
  static eng::WavData LoadOrMake(std::string_view name, bool useCache);

  // The shared clip of that name (nullptr and a logged error when unknown).
  static eng::AudioClipPtr Get(std::string_view name);

  // Starts making a clip now (music in the background) so it is ready when played.
  static void Preload(std::string_view name);

  // Clips are cached as WAV files here (<cache>/audio, see Application::cachePath):
  // one cache for every run, so headless runs with fresh data directories make each
  // sound once, not once per run.
  static std::filesystem::path CacheDirectory();
  static void SetCacheEnabled(bool enabled);
  // Blocks until the background thread has nothing left to do.
  static void WaitForBackgroundWork();
};

}  // namespace golf
