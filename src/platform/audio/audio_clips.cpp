/*
 * Keeps one process-wide table of shared clips by name, filled by Add and by the providers Find
 * asks on a miss. The lock is held while a provider runs, so a second thread asking for the same
 * name waits and then gets the kept clip.
 */
#include "platform/audio/audio_clips.h"

#include <map>
#include <mutex>

namespace eng {

namespace {
struct Table {
  std::recursive_mutex mutex;  // a provider may look up other clips
  std::map<std::string, AudioClipPtr, std::less<>> clips;
  std::vector<AudioClips::Provider> providers;
};
// Built on first use, so static initialisers elsewhere can add clips or providers before main.
Table& T() {
  static Table t;
  return t;
}
}  // namespace

void AudioClips::Add(AudioClipPtr clip) {
  if (!clip) return;
  Table& t = T();
  std::lock_guard lock(t.mutex);
  t.clips[clip->name()] = std::move(clip);
}

AudioClipPtr AudioClips::Find(std::string_view name) {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  if (auto it = t.clips.find(name); it != t.clips.end()) return it->second;
  for (size_t i = 0; i < t.providers.size(); ++i) {
    if (AudioClipPtr clip = t.providers[i](name)) {
      t.clips[std::string(name)] = clip;
      return clip;
    }
  }
  // A miss is not remembered, so the next Find asks the providers again.
  return nullptr;
}

void AudioClips::AddProvider(Provider provider) {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  t.providers.push_back(std::move(provider));
}

std::vector<std::string> AudioClips::Names() {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> out;
  for (auto& [n, c] : t.clips) out.push_back(n);
  return out;
}

}  // namespace eng
