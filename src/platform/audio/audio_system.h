#pragma once
// The engine system that owns the mixer and the output device. With a window it
// opens SDL's audio device; headless (tests, --headless) or when no device opens it
// uses the silent device. Either way it keeps a record of what was played, when
// and how loud, for tests and the headless runner (the record keeps the latest
// kRecordLimit entries).

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"

namespace eng {

class AudioSource;

struct AudioEvent {
  enum class Kind { Play, PlayOneShot, Stop, Pause, UnPause, Volume };
  Kind kind = Kind::Play;
  std::string clip;     // empty when the source had none
  std::string object;   // the source's object name
  uint64_t source = 0;  // the source's instance id
  float volume = 0;     // the effective volume (mute and scale applied)
  bool loop = false;
  float time = 0;          // scaled game seconds
  float unscaledTime = 0;  // real seconds
};

const char* ToString(AudioEvent::Kind kind);

class AudioSystem final : public EngineSystem {
 public:
  static constexpr size_t kRecordLimit = 4096;

  explicit AudioSystem(bool openDevice);
  ~AudioSystem() override;

  // The running engine's audio system; nullptr without an engine.
  static AudioSystem* Get();

  AudioMixer& mixer() { return mixer_; }
  AudioDevice& device() { return *device_; }
  bool isSilent() const { return device_->isSilent(); }
  // The silent device, when that is the one in use.
  SilentAudioDevice* silentDevice();

  void SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }

  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  void Record(AudioEvent event);

  // Sources whose clip is still loading start once it is loaded.
  void WaitForClip(AudioSource& source);

  void EndFrame() override;

 private:
  AudioMixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioEvent> events_;
  std::vector<Ref<AudioSource>> waiting_;
};

}  // namespace eng
