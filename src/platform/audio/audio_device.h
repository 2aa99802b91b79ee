#pragma once
// Where the mixer's output goes: SDL's audio device, or a silent device (tests,
// --headless, or when no sound device can be opened) that moves the voices on by
// the frame time so clips still end when they would have.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace eng {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool isSilent() const = 0;
  virtual int sampleRate() const = 0;
  // Once per frame on the main thread with the real frame time.
  virtual void Update(float /*realSeconds*/) {}
  virtual std::string description() const = 0;
};

// SDL's default output device, pulling from the mixer on SDL's audio thread.
class SdlAudioDevice final : public AudioDevice {
 public:
  // nullptr (and a logged warning) when no device opens.
  static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer,
                                              int preferredRate = AudioMixer::kDefaultRate);
  ~SdlAudioDevice() override;
  bool isSilent() const override { return false; }
  int sampleRate() const override { return rate_; }
  std::string description() const override;
  // Frames the device has pulled so far (for tests on the dummy driver).
  uint64_t framesPulled() const;

 private:
  SdlAudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);
  AudioMixer* mixer_ = nullptr;
  unsigned deviceId_ = 0;
  int rate_ = 0;
  std::string driver_;
  std::vector<float> scratch_;
  std::atomic_uint64_t pulled_{0};
  bool ownsSubsystem_ = false;
};

// Makes no sound. With capture on, it really mixes and keeps the output, so tests
// can listen to what the mixer made.
class SilentAudioDevice final : public AudioDevice {
 public:
  explicit SilentAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
  bool isSilent() const override { return true; }
  int sampleRate() const override { return mixer_.outputRate(); }
  void Update(float realSeconds) override;
  std::string description() const override { return "silent"; }

  void SetCapture(bool capture) { capture_ = capture; }
  // Interleaved stereo, everything mixed while capture was on.
  const std::vector<float>& captured() const { return captured_; }
  void ClearCapture() { captured_.clear(); }

 private:
  AudioMixer& mixer_;
  double owed_ = 0;  // fractional frames carried between updates
  bool capture_ = false;
  std::vector<float> captured_;
};

}  // namespace eng
