#pragma once
// Building blocks for making sounds in code: seeded noise, oscillators, filters,
// envelopes, modal resonators (struck objects), plucked strings, FM tones, a
// stereo reverb, loudness measurement and the finishing steps (normalising,
// seamless loops). Everything is deterministic for a given seed.

#include <cstdint>
#include <span>
#include <vector>

namespace eng::synth {

using Mono = std::vector<float>;

struct Stereo {
  Mono left, right;
  explicit Stereo(size_t frames = 0) : left(frames, 0.f), right(frames, 0.f) {}
  size_t frames() const { return left.size(); }
  void Resize(size_t frames) {
    left.resize(frames, 0.f);
    right.resize(frames, 0.f);
  }
  // Adds a mono signal at `at` with an equal-power pan (-1 left .. 1 right).
  void Add(const Mono& m, size_t at, float gain, float pan);
};

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

float MidiToHz(float note);
float DbToGain(float db);
float GainToDb(float gain);
size_t Frames(double seconds, int rate);

// Seeded white noise and uniform draws (xorshift, the same everywhere).
class Noise {
 public:
  explicit Noise(uint64_t seed);
  float White();                    // -1..1
  float Uniform(float a, float b);  // a..b
  uint32_t Next();

 private:
  uint64_t state_;
};

// A seed from a name, for per-clip randomness.
uint64_t SeedOf(const char* name);

struct OnePole {
  float a = 0, z = 0;
  void SetCutoff(float hz, int rate);
  float Lowpass(float x) { return z += a * (x - z); }
  float Highpass(float x) { return x - Lowpass(x); }
};

// RBJ biquads.
class Biquad {
 public:
  enum class Type { LowPass, HighPass, BandPass, Peak };
  void Set(Type type, float hz, float q, int rate, float gainDb = 0.f);
  float Process(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }
  void Reset() { z1_ = z2_ = 0; }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Attack-decay-sustain-release level at time t of a note held for `hold` seconds.
float Adsr(float t, float attack, float decay, float sustain, float release, float hold);

// A band-limited sawtooth step (polyBLEP), phase in 0..1, dt = hz / rate.
float SawBlep(float phase, float dt);
float SquareBlep(float phase, float dt);

// One vibrating mode of a struck object: frequency, time to fall 60 dB, level.
struct Mode {
  float hz;
  float t60;
  float amp;
};
// Adds the modes struck at `at` seconds (each starts with a short attack so the
// strike does not click).
void AddModal(Mono& out, int rate, double at, std::span<const Mode> modes, float gain,
              float attack = 0.0008f);
// A plucked string (Karplus-Strong with a one-pole damping filter); brightness 0..1.
void AddPluck(Mono& out, int rate, double at, float hz, float seconds, float gain, float brightness,
              uint64_t seed);
// A two-operator FM tone: modulator at ratio x hz, index falling from index to
// index x sustainIndex with indexT60; amplitude envelope attack / t60.
struct FmVoice {
  float ratio = 1.f;
  float index = 1.f;
  float sustainIndex = 0.2f;
  float indexT60 = 0.5f;
  float attack = 0.003f;
  float t60 = 1.5f;
  float release = 0.08f;
};
void AddFm(Mono& out, int rate, double at, float hz, float seconds, float gain, const FmVoice& v);
// A short burst of filtered noise (a breath, a shaker, a crackle).
void AddNoiseBurst(Mono& out, int rate, double at, float seconds, float gain, float lowHz,
                   float highHz, float attack, float t60, Noise& noise);

// A stereo Schroeder-Moorer reverb (eight combs and four all-passes per side).
class Reverb {
 public:
  Reverb(int rate, float roomSize, float damping, float width = 1.f);
  // Adds the wet signal of in (mono or stereo sum) to out.
  void Process(const Mono& inLeft, const Mono& inRight, Stereo& out, float wet);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buf;
    size_t pos = 0;
  };
  float feedback_, damp_, width_;
  Comb combs_[2][8];
  AllPass allpasses_[2][4];
};

// Measurements of interleaved samples.
struct Levels {
  float peak = 0;      // largest |sample|
  float rms = 0;       // over the whole clip
  float loudness = 0;  // the loudest window's RMS (windowSeconds)
  double seconds = 0;
  bool finite = true;
};
Levels Measure(std::span<const float> interleaved, int channels, int rate,
               double windowSeconds = 0.1);

// Scales to the target loudness (loudest window RMS, in dBFS) unless that would
// push the peak above peakDb, in which case the peak limit sets the gain.
void Normalize(std::span<float> interleaved, int channels, int rate, float loudnessDb, float peakDb,
               double windowSeconds = 0.1);

// Fades the very start and end (removes clicks on one-shots).
void FadeEdges(Mono& m, int rate, double inSeconds, double outSeconds);
// For a periodic signal rendered longer than its loop: adds everything past
// loopFrames onto the start (notes ringing over the loop point) and trims.
void FoldTail(Mono& m, size_t loopFrames);
// For a non-periodic texture rendered with overlap frames past the loop: fades
// the overlap into the start with an equal-power crossfade and trims.
void CrossfadeLoop(Mono& m, size_t loopFrames, size_t overlap);
// Runs a stateful process over two periods of a loop and keeps the second, so
// its state at the seam is what it would be while looping.
template <class Process>
Mono Periodic(const Mono& loop, Process&& process) {
  Mono out(loop.size());
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < loop.size(); ++i) out[i] = process(loop[i]);
  return out;
}

std::vector<float> Interleave(const Stereo& s);

}  // namespace eng::synth
