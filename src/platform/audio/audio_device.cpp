/*
 * Drives the mixer either from SDL's audio thread, where Callback mixes straight into the device
 * buffer, or from the frame loop, where the silent device turns elapsed time into whole frames.
 * Both hold the mixer without owning it, so it must outlive the device.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/log.h"

namespace eng {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, int preferredRate) {
  std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning("audio", "no sound: SDL audio did not start (", SDL_GetError(), ")");
      return nullptr;
    }
    dev->ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = preferredRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudioDevice::Callback;
  // This raw pointer stays valid after Open returns, since only ownership of the heap object
  // moves.
  want.userdata = dev.get();
  SDL_AudioSpec have{};
  dev->mixer_ = &mixer;
  // Only the rate may differ from the request; SDL converts format and channel count itself, so
  // Callback can rely on stereo floats.
  dev->deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (dev->deviceId_ == 0) {
    Log::Warning("audio", "no sound: the audio device did not open (", SDL_GetError(), ")");
    if (dev->ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The destructor runs on this return, and the cleared flag keeps it from quitting the
    // subsystem a second time.
    dev->ownsSubsystem_ = false;
    return nullptr;
  }
  dev->rate_ = have.freq;
  if (const char* d = SDL_GetCurrentAudioDriver()) dev->driver_ = d;
  mixer.SetOutputRate(have.freq);
  dev->scratch_.resize(size_t(have.samples) * 2 * 4);
  // SDL opens devices paused, so the first callback comes only after the mixer has the real rate.
  SDL_PauseAudioDevice(dev->deviceId_, 0);
  Log::Info("audio", "sound on ", dev->description());
  return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing waits for a running callback, so none can touch the members once they are destroyed.
  if (deviceId_) SDL_CloseAudioDevice(deviceId_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioDevice::description() const {
  return "SDL driver '" + driver_ + "' at " + std::to_string(rate_) + " Hz";
}

uint64_t SdlAudioDevice::framesPulled() const { return pulled_.load(); }

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  const int frames = bytes / int(sizeof(float) * 2);
  // SDL hands a buffer of floats in the native order (AUDIO_F32SYS).
  dev->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
  dev->pulled_ += uint64_t(frames);
}

void SilentAudioDevice::Update(float realSeconds) {
  // The negated comparison also turns away NaN, which would otherwise stay in owed_ for good.
  if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return;
  // At 48000 Hz a step of 0.0167 s owes 801.6 frames: 801 are moved now and 0.6 is carried over,
  // so rounding does not add up to drift.
  owed_ += double(realSeconds) * mixer_.outputRate();
  const int frames = int(owed_);
  owed_ -= frames;
  if (frames <= 0) return;
  if (!capture_) {
    mixer_.Advance(frames);
    return;
  }
  const size_t at = captured_.size();
  captured_.resize(at + size_t(frames) * 2);
  mixer_.Mix(captured_.data() + at, frames);
}

}  // namespace eng
