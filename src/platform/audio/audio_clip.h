#pragma once
// A sound as a sample buffer: mono or interleaved stereo, at its own sample rate.
// Clips are shared assets (std::shared_ptr) and their samples never change once
// loaded, so the mixer thread can read them without copies. Short clips keep float
// samples; long ones (music) keep 16-bit samples, half the memory at the precision
// of the WAV files they are stored in.
//
// A clip can be created before its samples exist (long music made in the
// background): it stays Loading until SetData hands the samples over; sources
// that were asked to play it start as soon as it is Loaded. A pending clip may
// carry a loader that is started by the first LoadAudioData (a source playing the
// clip asks for it), so clips nobody plays cost nothing.
//
// Clips are found by name in AudioClips (see audio_clips.h); in templates a clip
// field holds that name.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/reflection.h"

namespace eng {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
 public:
  // Starts making the samples (on any thread) and ends with SetData or MarkFailed.
  using Loader = std::function<void(std::shared_ptr<AudioClip>)>;

  enum class LoadState { Loading, Loaded, Failed };

  // A loaded clip. `samples` is interleaved when channels == 2.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> samples);
  // A clip whose samples arrive later through SetData (or MarkFailed).
  static std::shared_ptr<AudioClip> CreatePending(std::string name, Loader loader = nullptr);

  const std::string& name() const { return name_; }
  int channels() const;
  int frequency() const;
  // Frames (samples per channel).
  int samples() const;
  // Seconds.
  float length() const;
  LoadState loadState() const;
  bool isLoaded() const { return loadState() == LoadState::Loaded; }

  // The interleaved samples, shared with playing voices: float ones in buffer(), or
  // for a long clip 16-bit ones in pcm16() (full scale 32768); both null until loaded.
  std::shared_ptr<const std::vector<float>> buffer() const;
  std::shared_ptr<const std::vector<int16_t>> pcm16() const;
  // From this many samples (about eleven seconds of stereo at 48 kHz) a clip keeps
  // 16-bit samples.
  static constexpr size_t kPcm16From = size_t(1) << 20;

  // Thread-safe; the first call wins, later ones are ignored with a warning.
  // Bad data (channels other than 1 or 2, a rate outside 8000..192000, a
  // sample count that does not fill whole frames, non-finite samples) fails the clip.
  void SetData(int channels, int frequency, std::vector<float> samples);
  void MarkFailed(const std::string& reason);
  // Runs the loader once, if there is one and the clip is still loading.
  void LoadAudioData();

  AudioClip(std::string name, LoadState state);

 private:
  std::string name_;
  mutable std::mutex mutex_;
  LoadState state_;
  int channels_ = 1;
  int frequency_ = 48000;
  std::shared_ptr<const std::vector<float>> buffer_;
  std::shared_ptr<const std::vector<int16_t>> pcm16_;
  size_t sampleCount_ = 0;  // interleaved samples held
  Loader loader_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Templates name a clip; the name is looked up in AudioClips.
template <>
struct FieldCodec<AudioClipPtr> {
  static constexpr bool kIsReference = false;
  static Json Write(const AudioClipPtr& v, const RefContext*) {
    return v ? Json(v->name()) : Json(nullptr);
  }
  static void Read(const Json& j, AudioClipPtr& v, const RefContext*);
};

}  // namespace eng
