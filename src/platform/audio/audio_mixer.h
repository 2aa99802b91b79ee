#pragma once
// Mixes playing voices into interleaved stereo float at the output rate. The
// device thread calls Mix; the main thread starts, changes and stops voices. Every
// call is thread-safe.
//
// Volume changes glide over one mixing block and stops fade out over a few
// milliseconds, so neither clicks. Mono clips play equally on both sides. The sum
// passes a soft limiter that only acts above 0.8, so many loud voices at once
// bend instead of clipping.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

class AudioClip;

using VoiceId = uint64_t;  // 0 is never a voice

class AudioMixer {
 public:
  static constexpr int kDefaultRate = 48000;
  static constexpr size_t kMaxVoices = 64;

  explicit AudioMixer(int outputRate = kDefaultRate);

  int outputRate() const { return rate_; }
  // Changes the output rate (before the device starts pulling).
  void SetOutputRate(int rate);

  // Starts a loaded clip; returns 0 when the clip has no samples. With every voice
  // taken, the oldest one-shot (else the oldest voice) makes room.
  VoiceId Play(const AudioClip& clip, float volume, bool loop, float pitch = 1.f,
               double startSeconds = 0.0);
  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  void SetPaused(VoiceId id, bool paused);
  // Fades out and ends the voice.
  void Stop(VoiceId id);
  void StopAll();

  // A voice counts as active until it has ended (paused voices are active).
  bool IsActive(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  // The volume the voice is heading to (after a change, at once); -1 when gone.
  float VolumeOf(VoiceId id) const;
  // Seconds into the clip; 0 when gone.
  double PositionOf(VoiceId id) const;
  size_t activeVoiceCount() const;

  void SetMasterVolume(float volume);
  float masterVolume() const;

  // Holds every voice where it is and plays silence (the game is in the background,
  // or a full-screen advertisement has the sound).
  void SetAllPaused(bool paused);
  bool allPaused() const;

  // Renders `frames` frames of interleaved stereo into out (overwrites it).
  void Mix(float* out, int frames);
  // Moves every voice on by `frames` without making sound (the silent device).
  void Advance(int frames);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const std::vector<float>> data;      // float samples, or
    std::shared_ptr<const std::vector<int16_t>> data16;  // a long clip's 16-bit ones
    int channels = 1;
    int64_t frames = 0;
    double position = 0;   // in source frames
    double rateRatio = 1;  // source rate / output rate
    float pitch = 1;
    float gain = 0;  // current, glides towards target
    float target = 0;
    float fadeStep = 0;  // gain lost per frame while stopping
    bool loop = false;
    bool paused = false;
    bool stopping = false;
    bool started = false;  // the first block starts at full gain (no fade-in on a new voice)
    bool ended = false;
  };
  Voice* FindLocked(VoiceId id);
  const Voice* FindLocked(VoiceId id) const;
  void RenderVoice(Voice& v, float* out, int frames, float master, float masterTarget);
  void AdvanceVoice(Voice& v, int frames);
  void Reap();

  mutable std::mutex mutex_;
  int rate_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  float master_ = 1.f;
  float masterTarget_ = 1.f;
  bool allPaused_ = false;
};

}  // namespace eng
