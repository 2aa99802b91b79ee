/*
 * Builds sound clips, guards their single change from Loading to Loaded or Failed, and resolves
 * clip names read from templates. Create fills a clip at once; CreatePending stores a loader that
 * LoadAudioData later takes out and runs, and that reports back through SetData or MarkFailed. One
 * mutex covers state, format and sample pointers, so getters may be called while a loader works on
 * another thread.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clips.h"
#include "platform/core/log.h"

namespace eng {

AudioClip::AudioClip(std::string name, LoadState state) : name_(std::move(name)), state_(state) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>(std::move(name), LoadState::Loading);
  clip->SetData(channels, frequency, std::move(samples));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreatePending(std::string name, Loader loader) {
  auto clip = std::make_shared<AudioClip>(std::move(name), LoadState::Loading);
  clip->loader_ = std::move(loader);
  return clip;
}

void AudioClip::LoadAudioData() {
  Loader loader;
  {
    std::lock_guard lock(mutex_);
    if (state_ != LoadState::Loading || !loader_) return;
    // Swapping the loader out under the lock means a second call finds it empty and returns. It
    // runs after the lock is released because it may call SetData or MarkFailed directly, and
    // those take the same non-recursive mutex.
    loader.swap(loader_);
  }
  loader(shared_from_this());
}

int AudioClip::channels() const {
  std::lock_guard lock(mutex_);
  return channels_;
}

int AudioClip::frequency() const {
  std::lock_guard lock(mutex_);
  return frequency_;
}

int AudioClip::samples() const {
  std::lock_guard lock(mutex_);
  // The count covers both channels: 96000 stereo samples are 48000 frames. SetData admits only 1
  // or 2 channels, so the division is never by zero.
  return int(sampleCount_ / size_t(channels_));
}

float AudioClip::length() const {
  std::lock_guard lock(mutex_);
  if (sampleCount_ == 0) return 0.f;
  return float(double(sampleCount_ / size_t(channels_)) / frequency_);
}

AudioClip::LoadState AudioClip::loadState() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::shared_ptr<const std::vector<float>> AudioClip::buffer() const {
  std::lock_guard lock(mutex_);
  return buffer_;
}

std::shared_ptr<const std::vector<int16_t>> AudioClip::pcm16() const {
  std::lock_guard lock(mutex_);
  return pcm16_;
}

void AudioClip::SetData(int channels, int frequency, std::vector<float> samples) {
  std::string problem;
  if (channels != 1 && channels != 2)
    problem = "channel count must be 1 or 2";
  else if (frequency < 8000 || frequency > 192000)
    problem = "sample rate out of range";
  else if (samples.size() % size_t(channels) != 0)
    problem = "samples do not fill whole frames";
  else
    for (float s : samples)
      if (!std::isfinite(s)) {
        problem = "samples are not finite";
        break;
      }
  if (!problem.empty()) {
    // MarkFailed takes the lock itself, so the checks run before SetData locks. On a clip that is
    // already loaded it changes nothing.
    MarkFailed(problem);
    return;
  }
  std::shared_ptr<const std::vector<int16_t>> pcm16;
  if (samples.size() >= kPcm16From) {
    // Rounded to the nearest step, so samples read from a 16-bit file come back exact.
    std::vector<int16_t> compact(samples.size());
    // 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 would give 32768, one more than 16 bits
    // hold, so it is clamped to 32767.
    for (size_t i = 0; i < samples.size(); ++i)
      compact[i] = int16_t(std::clamp(std::lrint(samples[i] * 32768.f), -32768L, 32767L));
    pcm16 = std::make_shared<const std::vector<int16_t>>(std::move(compact));
  }
  // Taken now because samples may be moved from below.
  const size_t count = samples.size();
  std::lock_guard lock(mutex_);
  // Loaded and Failed are both final, so a failed clip cannot be filled later either.
  if (state_ != LoadState::Loading) {
    Log::Warning("audio", "clip '", name_, "' already has its samples; new data ignored");
    return;
  }
  channels_ = channels;
  frequency_ = frequency;
  sampleCount_ = count;
  if (pcm16)
    pcm16_ = std::move(pcm16);
  else
    buffer_ = std::make_shared<const std::vector<float>>(std::move(samples));
  state_ = LoadState::Loaded;
}

void AudioClip::MarkFailed(const std::string& reason) {
  std::lock_guard lock(mutex_);
  if (state_ != LoadState::Loading) return;
  state_ = LoadState::Failed;
  Log::Error("audio", "clip '", name_, "' could not be loaded: ", reason);
}

void FieldCodec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& v, const RefContext*) {
  // Null or an empty name clears the field without an error; an unknown name also leaves it null
  // but throws.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v.reset();
    return;
  }
  if (!j.is_string()) throw FieldError("expected an audio clip name", j);
  v = AudioClips::Find(j.get<std::string>());
  if (!v) throw FieldError("no audio clip of that name", j);
}

}  // namespace eng
