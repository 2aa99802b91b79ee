/*
 * Ties sources, mixer and output device together and keeps the event record. Sources add events
 * through Record and queue themselves with WaitForClip; EndFrame advances the device and then
 * polls the queued sources until their clips are loaded or have failed. The constructor always
 * leaves a device in place, which device and isSilent rely on.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace eng {

namespace {
SystemRegistration registration("Audio", 800, [] {
  const bool headless = Engine::Get().config().headless || Application::isHeadless();
  return std::make_unique<AudioSystem>(!headless);
});
}  // namespace

const char* ToString(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Play:
      return "Play";
    case AudioEvent::Kind::PlayOneShot:
      return "PlayOneShot";
    case AudioEvent::Kind::Stop:
      return "Stop";
    case AudioEvent::Kind::Pause:
      return "Pause";
    case AudioEvent::Kind::UnPause:
      return "UnPause";
    case AudioEvent::Kind::Volume:
      return "Volume";
  }
  return "?";
}

AudioSystem::AudioSystem(bool openDevice) {
  if (openDevice) device_ = SdlAudioDevice::Open(mixer_);
  if (!device_) device_ = std::make_unique<SilentAudioDevice>(mixer_);
}

AudioSystem::~AudioSystem() {
  // The device thread must stop pulling before the mixer goes.
  device_.reset();
}

AudioSystem* AudioSystem::Get() {
  return Engine::Exists() ? Engine::Get().GetSystem<AudioSystem>() : nullptr;
}

SilentAudioDevice* AudioSystem::silentDevice() {
  return dynamic_cast<SilentAudioDevice*>(device_.get());
}

void AudioSystem::Record(AudioEvent event) {
  // At 4096 entries the oldest 1024 go in one erase, leaving 3072, so the costly shift comes once
  // per 1024 events.
  if (events_.size() >= kRecordLimit)
    events_.erase(events_.begin(), events_.begin() + kRecordLimit / 4);
  event.time = Time::time;
  event.unscaledTime = Time::unscaledTime;
  events_.push_back(std::move(event));
}

void AudioSystem::WaitForClip(AudioSource& source) {
  // Calling Play repeatedly during a load must not queue the source twice.
  for (auto& r : waiting_)
    if (r.get() == &source) return;
  waiting_.emplace_back(&source);
}

void AudioSystem::EndFrame() {
  device_->Update(Time::unscaledDeltaTime);
  if (waiting_.empty()) return;
  std::vector<Ref<AudioSource>> still;
  // The swap below replaces the list, so CheckPendingClip must not call WaitForClip: an entry
  // added during the loop would be lost.
  for (auto& r : std::vector<Ref<AudioSource>>(waiting_)) {
    AudioSource* s = r.get();
    if (s && !s->CheckPendingClip()) still.push_back(r);
  }
  waiting_.swap(still);
}

}  // namespace eng
