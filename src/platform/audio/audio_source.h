#pragma once
// A component that plays clips: one main clip (Play, Stop, Pause, loop) and any
// number of one-shots on top (PlayOneShot), all at the source's volume. Changing
// the volume or mute while something plays is heard at once, one-shots included.
//
// With playOnAwake the clip starts when the source first becomes active (at its
// Start, so code that adds the source can still set the clip) and whenever it is
// enabled again. Disabling or destroying the source stops everything it plays.
// Asked to play a clip that is still loading, the source counts as playing and
// starts the sound once the samples are there.
//
// Registered as "AudioSource" with the fields clip (a clip name), volume, pitch,
// loop, playOnAwake and mute.

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"

namespace eng {

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return clip_; }
  // Takes effect at the next Play; a playing clip keeps playing.
  void SetClip(const AudioClipPtr& clip) { clip_ = clip; }
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  bool playOnAwake = true;

  // Starts the clip from the beginning (restarts it when already playing).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // The main clip is playing (or waiting for its samples), not paused.
  bool isPlaying() const;
  // Plays the clip once at volume x volumeScale, beside whatever else plays.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.f);
  // Seconds into the main clip.
  float time() const;
  // One-shots still sounding.
  int oneShotCount() const;
  // The mixer voice of the main clip (0 when none): tests read its volume.
  VoiceId voice() const { return voice_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Engine: starts the clip if its samples have arrived; true when nothing is left
  // to wait for.
  bool CheckPendingClip();

 private:
  float Effective() const { return mute_ ? 0.f : volume_; }
  void ApplyVolume();
  void StartVoice();
  void StopVoices(bool record);
  void PruneOneShots() const;

  AudioClipPtr clip_;
  float volume_ = 1.f;
  float pitch_ = 1.f;
  bool loop_ = false;
  bool mute_ = false;
  bool started_ = false;
  VoiceId voice_ = 0;
  bool waiting_ = false;  // Play was asked while the clip loads
  bool paused_ = false;
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  mutable std::vector<OneShot> oneShots_;
};

}  // namespace eng
