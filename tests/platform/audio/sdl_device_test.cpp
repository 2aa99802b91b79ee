/*
 * Opens a real SDL device on the mixer and waits until its pulls have played a short clip to the
 * end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_test_clips.h"

namespace {

// SDL's dummy driver pulls samples at the real rate without any sound hardware.
TEST(SdlAudioDevice, PullsFromTheMixerOnItsOwnThread) {
  // The last argument 0 keeps a driver already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  eng::AudioMixer mixer;
  auto device = eng::SdlAudioDevice::Open(mixer);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->isSilent());
  EXPECT_EQ(mixer.outputRate(), device->sampleRate());
  auto clip = audio_test::Dc("short", 0.05f);
  const eng::VoiceId v = mixer.Play(*clip, 1.f, false);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The clip lasts 50 ms; the deadline stops a device that never pulls from hanging the test.
  while (mixer.IsActive(v) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(mixer.IsActive(v));
  EXPECT_GT(device->framesPulled(), 0u);
}

}  // namespace
