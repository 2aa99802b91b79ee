/*
 * Plays sound for a component by steering voices in the shared mixer: one main voice, with id 0
 * meaning none, and a list of one-shot voices. Play starts the main voice at once when the clip is
 * loaded; while it is loading, the source registers with AudioSystem, whose EndFrame polls
 * CheckPendingClip until the wait is over. Setters store their value before passing it to a live
 * voice, so StartVoice picks up whatever was set earlier. Without an AudioSystem the playback
 * calls return early.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"

namespace eng {

namespace {
TypeRegistration<AudioSource> registration("AudioSource", [](auto& t) {
  t.Property("clip", &AudioSource::clip, &AudioSource::SetClip);
  t.Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
  t.Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch);
  t.Property("loop", &AudioSource::loop, &AudioSource::SetLoop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Property("mute", &AudioSource::mute, &AudioSource::SetMute);
  t.Property("isPlaying", &AudioSource::isPlaying, nullptr);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
  t.Method("Pause", &AudioSource::Pause);
  t.Method("UnPause", &AudioSource::UnPause);
});

// std::clamp would let NaN through, so non-finite input is caught first and becomes silence;
// infinity gives 0 as well, not 1.
float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

AudioSource::~AudioSource() = default;

void AudioSource::SetVolume(float volume) {
  volume_ = SafeVolume(volume);
  ApplyVolume();
  // Recorded only while something sounds (templates set volumes before the
  // source even has an object).
  const bool sounding = voice_ || waiting_ || !oneShots_.empty();
  if (AudioSystem* sys = AudioSystem::Get(); sys && sounding)
    sys->Record({.kind = AudioEvent::Kind::Volume,
                 .clip = clip_ ? clip_->name() : "",
                 .object = name(),
                 .source = instanceId(),
                 .volume = Effective(),
                 .loop = loop_});
}

void AudioSource::SetPitch(float pitch) {
  // The lower bound keeps the pitch above zero: 0 becomes 0.05, while NaN or infinity falls back
  // to 1.
  pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 4.f) : 1.f;
  if (AudioSystem* sys = AudioSystem::Get(); sys && voice_) sys->mixer().SetPitch(voice_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioSystem* sys = AudioSystem::Get(); sys && voice_) sys->mixer().SetLoop(voice_, loop_);
}

void AudioSource::SetMute(bool mute) {
  // volume_ stays untouched, so unmuting brings the old level back through Effective.
  mute_ = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  AudioSystem* sys = AudioSystem::Get();
  if (!sys) return;
  if (voice_) sys->mixer().SetVolume(voice_, Effective());
  // One-shots keep their own scale on top of the source volume: volume 0.5 with scale 0.5 sends
  // 0.25.
  for (const OneShot& o : oneShots_)
    sys->mixer().SetVolume(o.voice, SafeVolume(Effective() * o.scale));
}

void AudioSource::StartVoice() {
  AudioSystem* sys = AudioSystem::Get();
  if (!sys || !clip_) return;
  voice_ = sys->mixer().Play(*clip_, Effective(), loop_, pitch_);
  // Pause may have been called while the clip was loading; the new voice then has to start paused.
  if (paused_ && voice_) sys->mixer().SetPaused(voice_, true);
}

void AudioSource::Play() {
  AudioSystem* sys = AudioSystem::Get();
  if (!sys) return;
  // A restart ends only the main voice; one-shots ring on. paused_ has to be cleared as well, or
  // StartVoice would pause the new voice.
  if (voice_) sys->mixer().Stop(voice_);
  voice_ = 0;
  waiting_ = false;
  paused_ = false;
  // Recorded before the clip is looked at, so requests with a missing, loading or failed clip show
  // up too.
  sys->Record({.kind = AudioEvent::Kind::Play,
               .clip = clip_ ? clip_->name() : "",
               .object = name(),
               .source = instanceId(),
               .volume = Effective(),
               .loop = loop_});
  if (!clip_) {
    Log::Warning("audio", "'", name(), "' was asked to play but has no clip");
    return;
  }
  switch (clip_->loadState()) {
    case AudioClip::LoadState::Loaded:
      StartVoice();
      break;
    case AudioClip::LoadState::Loading:
      waiting_ = true;
      sys->WaitForClip(*this);
      clip_->LoadAudioData();
      break;
    case AudioClip::LoadState::Failed:
      break;  // already logged by the clip
  }
}

// Polled by AudioSystem::EndFrame; false keeps the source on the wait list. If Stop cleared
// waiting_ in the meantime, the source drops off the list without a sound.
bool AudioSource::CheckPendingClip() {
  if (!waiting_ || !clip_) return true;
  switch (clip_->loadState()) {
    case AudioClip::LoadState::Loading:
      return false;
    case AudioClip::LoadState::Loaded:
      StartVoice();
      break;
    // A failed load ends the wait too, or isPlaying would stay true.
    case AudioClip::LoadState::Failed:
      break;
  }
  waiting_ = false;
  return true;
}

// Ends the main voice, a pending start and the one-shots together. Disabling and destroying pass
// false, so a Stop event marks an explicit Stop call.
void AudioSource::StopVoices(bool record) {
  AudioSystem* sys = AudioSystem::Get();
  if (!sys) return;
  if (record)
    sys->Record({.kind = AudioEvent::Kind::Stop,
                 .clip = clip_ ? clip_->name() : "",
                 .object = name(),
                 .source = instanceId(),
                 .volume = Effective(),
                 .loop = loop_});
  if (voice_) sys->mixer().Stop(voice_);
  for (const OneShot& o : oneShots_) sys->mixer().Stop(o.voice);
  oneShots_.clear();
  voice_ = 0;
  waiting_ = false;
  paused_ = false;
}

void AudioSource::Stop() { StopVoices(true); }

void AudioSource::Pause() {
  AudioSystem* sys = AudioSystem::Get();
  // isPlaying is also true while the clip loads, so a pending start can be paused. One-shots are
  // not affected.
  if (!sys || paused_ || !isPlaying()) return;
  paused_ = true;
  if (voice_) sys->mixer().SetPaused(voice_, true);
  sys->Record({.kind = AudioEvent::Kind::Pause,
               .clip = clip_ ? clip_->name() : "",
               .object = name(),
               .source = instanceId(),
               .volume = Effective(),
               .loop = loop_});
}

void AudioSource::UnPause() {
  AudioSystem* sys = AudioSystem::Get();
  if (!sys || !paused_) return;
  paused_ = false;
  // With no voice yet, clearing paused_ is enough: the sound starts unpaused once the clip is
  // loaded.
  if (voice_) sys->mixer().SetPaused(voice_, false);
  sys->Record({.kind = AudioEvent::Kind::UnPause,
               .clip = clip_ ? clip_->name() : "",
               .object = name(),
               .source = instanceId(),
               .volume = Effective(),
               .loop = loop_});
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (waiting_) return true;
  AudioSystem* sys = AudioSystem::Get();
  // voice_ keeps its id when a clip runs out by itself, so the mixer has to say whether it still
  // sounds.
  return sys && voice_ && sys->mixer().IsActive(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  AudioSystem* sys = AudioSystem::Get();
  if (!sys) return;
  const float scale = SafeVolume(volumeScale);
  sys->Record({.kind = AudioEvent::Kind::PlayOneShot,
               .clip = oneShot ? oneShot->name() : "",
               .object = name(),
               .source = instanceId(),
               .volume = SafeVolume(Effective() * scale),
               .loop = false});
  if (!oneShot) {
    Log::Warning("audio", "'", name(), "' was asked for a one-shot without a clip");
    return;
  }
  if (!oneShot->isLoaded()) {
    Log::Warning("audio", "one-shot '", oneShot->name(), "' is not loaded; skipped");
    return;
  }
  // Finished voices are removed first, so the list does not grow with every one-shot played.
  PruneOneShots();
  if (VoiceId v = sys->mixer().Play(*oneShot, SafeVolume(Effective() * scale), false))
    oneShots_.push_back({v, scale});
}

void AudioSource::PruneOneShots() const {
  AudioSystem* sys = AudioSystem::Get();
  if (!sys) {
    oneShots_.clear();
    return;
  }
  std::erase_if(oneShots_, [&](const OneShot& o) { return !sys->mixer().IsActive(o.voice); });
}

int AudioSource::oneShotCount() const {
  PruneOneShots();
  return int(oneShots_.size());
}

float AudioSource::time() const {
  AudioSystem* sys = AudioSystem::Get();
  return sys && voice_ ? float(sys->mixer().PositionOf(voice_)) : 0.f;
}

void AudioSource::Start() {
  started_ = true;
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnEnable() {
  // The first activation plays at Start; later ones here.
  if (started_ && playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  if (voice_ || waiting_ || !oneShots_.empty()) StopVoices(false);
}

void AudioSource::OnDestroy() { StopVoices(false); }

}  // namespace eng
