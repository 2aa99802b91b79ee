#pragma once
// Clips by name. Code that makes clips (a synthesiser, a file loader) adds them
// here, or registers a provider that makes a clip the first time its name is
// asked for. Clips are immutable assets, so the table is a cache that lives for
// the whole process (tests share it too).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace eng {

class AudioClips {
 public:
  using Provider = std::function<AudioClipPtr(std::string_view name)>;

  // Adds or replaces the clip under its own name.
  static void Add(AudioClipPtr clip);
  // The clip of that name: an added one, else the first provider that knows it
  // (and the result is kept). nullptr when nobody knows the name.
  static AudioClipPtr Find(std::string_view name);
  // Providers are asked in registration order; return nullptr for unknown names.
  static void AddProvider(Provider provider);
  // Names added so far (made by providers included).
  static std::vector<std::string> Names();
};

}  // namespace eng
