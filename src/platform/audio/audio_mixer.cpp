/*
 * Sums playing voices into stereo blocks, resampling each from its clip's rate by linear
 * interpolation. Play hands out an id, and later calls look the voice up by it under the mutex, so
 * a call for a voice that is gone does nothing or returns a default. The control calls mostly set
 * targets and flags; Mix, or Advance when no sound is wanted, then moves gains and positions and
 * removes ended voices.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/audio/audio_clip.h"

namespace eng {

namespace {
// Stops fade out over this many seconds.
constexpr double kStopFade = 0.006;

// Above 0.8 the excess is bent by tanh towards a ceiling of 1: an input of 1.0 gives about 0.95.
// The curve leaves 0.8 with the same slope as the straight part, so there is no kink.
float SoftLimit(float x) {
  const float a = std::fabs(x);
  if (a <= 0.8f) return x;
  const float bent = 0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f);
  return x < 0 ? -bent : bent;
}

float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
// The lower bound keeps the step through the clip above zero, so a voice keeps moving; a
// non-finite pitch falls back to normal speed.
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.05f, 4.f) : 1.f; }
}  // namespace

AudioMixer::AudioMixer(int outputRate) : rate_(outputRate > 0 ? outputRate : kDefaultRate) {}

void AudioMixer::SetOutputRate(int rate) {
  std::lock_guard lock(mutex_);
  if (rate <= 0) return;
  // Playing voices keep their pitch: a 44100 Hz clip at 48000 has ratio 0.91875, and after a
  // change to 44100 it has 1.
  for (Voice& v : voices_) v.rateRatio = v.rateRatio * rate_ / rate;
  rate_ = rate;
}

VoiceId AudioMixer::Play(const AudioClip& clip, float volume, bool loop, float pitch,
                         double startSeconds) {
  auto data = clip.buffer();
  auto data16 = data ? nullptr : clip.pcm16();
  const size_t count = data ? data->size() : data16 ? data16->size() : 0;
  // A clip that is still loading or has failed has neither buffer and ends up here.
  if (count == 0) return 0;
  Voice v;
  // The voice shares ownership of the samples, so they outlive the clip if it is dropped during
  // playback.
  v.data = std::move(data);
  v.data16 = std::move(data16);
  v.channels = clip.channels();
  v.frames = int64_t(count) / v.channels;
  std::lock_guard lock(mutex_);
  v.id = nextId_++;
  v.rateRatio = double(clip.frequency()) / rate_;
  v.pitch = ClampPitch(pitch);
  v.gain = v.target = SafeVolume(volume);
  v.loop = loop;
  // A start beyond the end lands on the last frame. There is at least one frame here, so the upper
  // bound is not below zero.
  v.position = std::clamp(startSeconds * clip.frequency(), 0.0, double(v.frames - 1));
  if (voices_.size() >= kMaxVoices) {
    // New voices go to the back and removals keep the order, so the first match is the oldest. It
    // is cut off without a fade.
    auto victim =
        std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return !o.loop; });
    if (victim == voices_.end()) victim = voices_.begin();
    voices_.erase(victim);
  }
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

// The caller must hold the mutex, and the pointer is good only until voices_ changes. Voices that
// are fading out are still found.
AudioMixer::Voice* AudioMixer::FindLocked(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id && !v.ended) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::FindLocked(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id && !v.ended) return &v;
  return nullptr;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id); v && !v->stopping) v->target = SafeVolume(volume);
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) v->pitch = ClampPitch(pitch);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) v->loop = loop;
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) v->paused = paused;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = FindLocked(id)) {
    // A paused or silent voice has nothing to fade.
    if (v->paused || v->gain <= 0.f) v->ended = true;
    v->stopping = true;
    // The fade is linear from the current gain: at 48000 Hz it lasts 288 frames, so gain 1 loses
    // 1/288 per frame. The 1e-3 floor keeps the step from getting so small that the fade drags on.
    v->fadeStep = std::max(v->gain, 1e-3f) / float(kStopFade * rate_);
    v->target = 0.f;
  }
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    // A fade already under way keeps its pace instead of starting again from its lower gain.
    if (v.stopping) continue;
    v.stopping = true;
    v.fadeStep = std::max(v.gain, 1e-3f) / float(kStopFade * rate_);
    v.target = 0.f;
    // Mix skips paused voices, so a fade would not run until the voice was resumed.
    if (v.paused) v.ended = true;
  }
}

bool AudioMixer::IsActive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = FindLocked(id);
  // A voice that is fading out no longer counts as active, though it can still be heard.
  return v && !v->stopping;
}

bool AudioMixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = FindLocked(id);
  return v && v->paused;
}

float AudioMixer::VolumeOf(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = FindLocked(id);
  return v ? v->target : -1.f;
}

double AudioMixer::PositionOf(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = FindLocked(id);
  if (!v) return 0.0;
  // The ratio times the output rate gives back the clip's own rate: frame 22050 of a 44100 Hz clip
  // is 0.5 seconds, whatever the pitch.
  return v->position / (v->rateRatio * rate_);
}

size_t AudioMixer::activeVoiceCount() const {
  std::lock_guard lock(mutex_);
  return size_t(std::count_if(voices_.begin(), voices_.end(),
                              [](const Voice& v) { return !v.ended && !v.stopping; }));
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterTarget_ = SafeVolume(volume);
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return masterTarget_;
}

namespace {
// One voice's samples into the block; T is float or a 16-bit sample.
template <class T, class V>
void MixVoice(V& v, const T* src, float* out, int frames, float master, float masterTarget) {
  // Brings 16-bit samples to the same scale as float ones, so the loop below serves both.
  const auto at = [src](int64_t i) {
    if constexpr (std::is_same_v<T, float>)
      return src[i];
    else
      return float(src[i]) * (1.f / 32768.f);
  };

  const int64_t n = v.frames;
  // Source frames per output frame: a 44100 Hz clip at pitch 2 on a 48000 Hz output moves 1.8375
  // each time.
  const double step = v.rateRatio * v.pitch;
  // A volume set between Play and the first block applies at once. A voice stopped in that time
  // has target 0 and ends here without a sound.
  float gain = v.started ? v.gain : v.target;
  v.started = true;
  // Volume changes glide over this block; a stop fades at its own pace.
  const float delta = v.stopping ? -v.fadeStep : (v.target - gain) / float(frames);
  const float masterDelta = (masterTarget - master) / float(frames);
  for (int i = 0; i < frames; ++i) {
    gain += delta;
    if (v.stopping && gain <= 0.f) {
      v.ended = true;
      break;
    }
    // Wrapping keeps the fraction, so a loop stays in time: in a clip of 1000 frames, 1000.4
    // becomes 0.4.
    if (v.position >= double(n)) {
      if (v.loop)
        v.position = std::fmod(v.position, double(n));
      else {
        v.ended = true;
        break;
      }
    }
    const int64_t i0 = int64_t(v.position);
    const float frac = float(v.position - double(i0));
    int64_t i1 = i0 + 1;
    // At the last frame a loop blends into frame 0, while a one-shot repeats the last frame, so
    // nothing past the end is read.
    if (i1 >= n) i1 = v.loop ? 0 : i0;
    const float g = gain * (master + masterDelta * float(i));
    if (v.channels == 1) {
      // Position 10.25 takes three quarters of frame 10 and one quarter of frame 11.
      const float s = at(i0) + (at(i1) - at(i0)) * frac;
      out[2 * i] += s * g;
      out[2 * i + 1] += s * g;
    } else {
      const float l = at(2 * i0) + (at(2 * i1) - at(2 * i0)) * frac;
      const float r = at(2 * i0 + 1) + (at(2 * i1 + 1) - at(2 * i0 + 1)) * frac;
      out[2 * i] += l * g;
      out[2 * i + 1] += r * g;
    }
    v.position += step;
  }
  // Snapping to the target drops the rounding error of the ramp; a stopping voice carries its
  // partly faded gain into the next block.
  v.gain = v.stopping ? gain : v.target;
}
}  // namespace

void AudioMixer::RenderVoice(Voice& v, float* out, int frames, float master, float masterTarget) {
  // Play sets exactly one of the two buffers, so without 16-bit data the float pointer is valid.
  if (v.data16)
    MixVoice(v, v.data16->data(), out, frames, master, masterTarget);
  else
    MixVoice(v, v.data->data(), out, frames, master, masterTarget);
}

void AudioMixer::AdvanceVoice(Voice& v, int frames) {
  v.started = true;
  v.gain = v.target;
  // With no output there is nothing to fade, so a stopped voice ends on the next advance.
  if (v.stopping) {
    v.ended = true;
    return;
  }
  v.position += double(frames) * v.rateRatio * v.pitch;
  if (v.position >= double(v.frames)) {
    if (v.loop)
      v.position = std::fmod(v.position, double(v.frames));
    else
      v.ended = true;
  }
}

void AudioMixer::Reap() {
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.ended; }),
      voices_.end());
}

void AudioMixer::SetAllPaused(bool paused) {
  std::lock_guard lock(mutex_);
  allPaused_ = paused;
}

bool AudioMixer::allPaused() const {
  std::lock_guard lock(mutex_);
  return allPaused_;
}

void AudioMixer::Mix(float* out, int frames) {
  // Voices add to the buffer, so it must start at zero; clearing before the pause check also makes
  // a paused block silent.
  std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
  std::lock_guard lock(mutex_);
  if (allPaused_) return;
  for (Voice& v : voices_)
    if (!v.ended && !v.paused) RenderVoice(v, out, frames, master_, masterTarget_);
  // Set only after the voices are rendered, so all of them follow the same master ramp.
  master_ = masterTarget_;
  // The limit applies to the finished sum, since voices that are quiet alone can exceed 0.8
  // together.
  for (int i = 0; i < frames * 2; ++i) out[i] = SoftLimit(out[i]);
  Reap();
}

void AudioMixer::Advance(int frames) {
  std::lock_guard lock(mutex_);
  if (allPaused_) return;
  for (Voice& v : voices_)
    if (!v.ended && !v.paused) AdvanceVoice(v, frames);
  master_ = masterTarget_;
  Reap();
}

}  // namespace eng
