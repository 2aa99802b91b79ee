// The game's one-shots and texture loops, made from struck modes, plucks, FM
// tones and filtered noise.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "audio/sound_names.h"
#include "audio/sound_recipes.h"
#include "platform/audio/synth.h"

namespace golf::recipes {

using namespace eng::synth;

namespace {

constexpr int R = kRate;

Mono Sized(double seconds) { return Mono(Frames(seconds, R), 0.f); }

// A sine whose frequency glides exponentially from f0 to f1 over the clip.
void AddGlide(Mono& out, double at, double seconds, float f0, float f1, float gain, float attack,
              float t60, float vibratoHz = 0.f, float vibratoDepth = 0.f) {
  const size_t start = Frames(at, R), n = Frames(seconds, R);
  if (out.size() < start + n) out.resize(start + n, 0.f);
  double phase = 0;
  const size_t fade = Frames(0.01, R);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / R;
    const float u = t / float(seconds);
    float hz = f0 * std::pow(f1 / f0, u);
    if (vibratoDepth > 0) hz *= 1.f + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
    float env = std::exp(-6.9078f * t / t60);
    if (t < attack) env *= t / attack;
    if (i + fade > n) env *= float(n - i) / float(fade);
    out[start + i] += gain * env * std::sin(float(kTwoPi * phase));
    phase += hz / R;
    if (phase > 1) phase -= 1;
  }
}

// A brassy tone: a band-limited saw through a low-pass whose opening follows the
// envelope, with optional vibrato and a pitch bend towards the end.
void AddBrass(Mono& out, double at, double seconds, float hz, float gain, float brightness,
              float vibratoDepth = 0.f, float bendTo = 1.f) {
  const double release = 0.08;
  const size_t start = Frames(at, R), hold = Frames(seconds, R), n = hold + Frames(release, R);
  if (out.size() < start + n) out.resize(start + n, 0.f);
  double phase = 0;
  Biquad lp;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / R;
    const float env = Adsr(t, 0.03f, 0.12f, 0.75f, float(release), float(seconds));
    const float u = std::min(1.f, t / float(seconds));
    float f = hz * (1.f + (bendTo - 1.f) * u * u);
    if (vibratoDepth > 0)
      f *= 1.f + vibratoDepth * std::min(1.f, t / 0.3f) * std::sin(kTwoPi * 5.5f * t);
    if (i % 32 == 0) lp.Set(Biquad::Type::LowPass, f * (1.5f + 5.f * brightness * env), 0.8f, R);
    const float s = SawBlep(float(phase), f / R);
    out[start + i] += gain * env * lp.Process(s);
    phase += f / R;
    if (phase >= 1) phase -= 1;
  }
}

// A bell or chime (FM with an inharmonic ratio) plus a plain partial for body.
void AddBell(Mono& out, double at, float hz, float gain, float t60 = 1.4f) {
  AddFm(out, R, at, hz, t60, gain,
        {.ratio = 3.5f,
         .index = 1.3f,
         .sustainIndex = 0.1f,
         .indexT60 = 0.5f,
         .attack = 0.001f,
         .t60 = t60,
         .release = 0.05f});
  AddFm(out, R, at, hz * 2.f, t60 * 0.6f, gain * 0.25f,
        {.ratio = 1.41f,
         .index = 0.6f,
         .sustainIndex = 0.1f,
         .indexT60 = 0.3f,
         .attack = 0.001f,
         .t60 = t60 * 0.6f,
         .release = 0.05f});
}

// A small metal disc struck once.
void AddCoinClink(Mono& out, double at, float hz, float gain, float t60, Noise& noise) {
  const Mode modes[] = {{hz, t60, 1.f},
                        {hz * 1.594f, t60 * 0.8f, 0.7f},
                        {hz * 2.136f, t60 * 0.6f, 0.5f},
                        {hz * 2.653f, t60 * 0.5f, 0.35f},
                        {hz * 3.156f, t60 * 0.35f, 0.2f}};
  AddModal(out, R, at, modes, gain);
  AddNoiseBurst(out, R, at, 0.006f, gain * 0.4f, 3000.f, 14000.f, 0.0002f, 0.004f, noise);
}

// The ball's hard knock on something.
void AddKnock(Mono& out, double at, std::span<const Mode> modes, float gain, float clickHz,
              Noise& noise) {
  AddModal(out, R, at, modes, gain, 0.0003f);
  AddNoiseBurst(out, R, at, 0.01f, gain * 0.5f, clickHz, 14000.f, 0.0002f, 0.006f, noise);
}

Mono Hit() {
  Noise noise(SeedOf("hit"));
  Mono m = Sized(0.3);
  const Mode modes[] = {{1240, 0.09f, 1.f},
                        {2710, 0.065f, 0.55f},
                        {4180, 0.045f, 0.4f},
                        {6300, 0.03f, 0.25f},
                        {540, 0.06f, 0.35f}};
  AddKnock(m, 0, modes, 0.5f, 2500.f, noise);
  const Mode body[] = {{170, 0.09f, 0.6f}};
  AddModal(m, R, 0, body, 0.5f, 0.001f);
  return m;
}

Mono Wall() {
  Noise noise(SeedOf("wall"));
  Mono m = Sized(0.35);
  const Mode modes[] = {
      {380, 0.14f, 1.f}, {870, 0.1f, 0.5f}, {1530, 0.07f, 0.3f}, {2480, 0.05f, 0.15f}};
  AddKnock(m, 0, modes, 0.6f, 700.f, noise);
  return m;
}

Mono Obstacle() {
  Noise noise(SeedOf("obstacle"));
  Mono m = Sized(0.55);
  const Mode modes[] = {
      {620, 0.35f, 1.f}, {1480, 0.25f, 0.5f}, {2710, 0.16f, 0.35f}, {4020, 0.1f, 0.2f}};
  AddKnock(m, 0, modes, 0.5f, 1200.f, noise);
  return m;
}

Mono Fall() {
  // A slide whistle going down, then a soft bump far below.
  Mono m = Sized(0.95);
  AddGlide(m, 0, 0.75, 1150.f, 190.f, 0.5f, 0.03f, 2.5f, 6.5f, 0.015f);
  AddGlide(m, 0, 0.75, 2300.f, 380.f, 0.08f, 0.03f, 2.0f, 6.5f, 0.015f);
  AddGlide(m, 0.72, 0.22, 120.f, 60.f, 0.35f, 0.004f, 0.18f);
  return m;
}

Mono Pot() {
  // The ball bounces in the cup a few times, settles, and a two-note chime rings.
  Noise noise(SeedOf("pot"));
  Mono m = Sized(1.9);
  const double times[] = {0.0, 0.075, 0.13, 0.17, 0.198, 0.217, 0.23};
  const float amps[] = {1.f, 0.7f, 0.5f, 0.36f, 0.26f, 0.18f, 0.12f};
  for (int i = 0; i < 7; ++i) {
    const float j = noise.Uniform(0.97f, 1.03f);
    const Mode cup[] = {{1850 * j, 0.06f, 1.f},
                        {3120 * j, 0.045f, 0.6f},
                        {920 * j, 0.07f, 0.45f},
                        {4700 * j, 0.03f, 0.25f}};
    AddKnock(m, times[i], cup, 0.45f * amps[i], 1500.f, noise);
  }
  const Mode settle[] = {{240, 0.12f, 1.f}};
  AddModal(m, R, 0.24, settle, 0.25f, 0.002f);
  AddBell(m, 0.22, MidiToHz(84), 0.22f, 1.5f);  // C6
  AddBell(m, 0.36, MidiToHz(91), 0.2f, 1.4f);   // G6
  return m;
}

Mono Win() {
  // A bright rising fanfare ending on a held major chord with a sparkle.
  Mono m = Sized(2.1);
  const int arp[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) AddBrass(m, 0.12 * i, 0.14, MidiToHz(float(arp[i])), 0.22f, 0.8f);
  for (int n : {72, 76, 79, 84}) AddBrass(m, 0.38, 1.1, MidiToHz(float(n)), 0.14f, 0.7f, 0.006f);
  for (int i = 0; i < 4; ++i)
    AddBell(m, 0.4 + 0.07 * i, MidiToHz(float(88 + 3 * i + (i > 1))), 0.06f, 1.0f);
  return m;
}

Mono EndGame() {
  // A longer fanfare for finishing it all: up two octaves, a big chord, a shimmer.
  Mono m = Sized(3.0);
  const int arp[] = {67, 72, 76, 79, 84};
  for (int i = 0; i < 5; ++i) AddBrass(m, 0.11 * i, 0.13, MidiToHz(float(arp[i])), 0.2f, 0.8f);
  for (int n : {60, 67, 72, 76, 79, 84})
    AddBrass(m, 0.58, 1.6, MidiToHz(float(n)), 0.1f, 0.65f, 0.006f);
  const int sparkle[] = {88, 91, 96, 100, 103, 108};
  for (int i = 0; i < 6; ++i) AddBell(m, 0.6 + 0.09 * i, MidiToHz(float(sparkle[i])), 0.05f, 1.2f);
  return m;
}

Mono OutOfShots() {
  // "Uh-oh": two soft notes falling a minor third, the second bending down.
  Mono m = Sized(1.1);
  AddBrass(m, 0.0, 0.2, MidiToHz(76), 0.3f, 0.35f);
  AddBrass(m, 0.26, 0.55, MidiToHz(73), 0.3f, 0.35f, 0.01f, 0.94f);
  return m;
}

Mono Lose() {
  // The sad trombone: three falling steps and a long wobbling last note.
  Mono m = Sized(2.3);
  const int notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) AddBrass(m, 0.36 * i, 0.3, MidiToHz(float(notes[i])), 0.32f, 0.45f);
  AddBrass(m, 1.08, 0.95, MidiToHz(64), 0.32f, 0.45f, 0.025f, 0.97f);
  return m;
}

Mono Tick(const char* seed, float hz, float t60, float lowHz, float lowGain, double seconds) {
  Noise noise(SeedOf(seed));
  Mono m = Sized(seconds);
  const Mode modes[] = {
      {hz, t60, 1.f}, {hz * 1.63f, t60 * 0.7f, 0.5f}, {hz * 2.41f, t60 * 0.5f, 0.25f}};
  AddModal(m, R, 0, modes, 0.5f, 0.0002f);
  AddNoiseBurst(m, R, 0, 0.004f, 0.3f, 2000.f, 12000.f, 0.0001f, 0.002f, noise);
  if (lowGain > 0) {
    const Mode low[] = {{lowHz, t60 * 1.5f, 1.f}};
    AddModal(m, R, 0, low, lowGain, 0.0005f);
  }
  return m;
}

Mono Cancel() {
  // Two short soft blips stepping down.
  Mono m = Sized(0.26);
  AddFm(m, R, 0.0, MidiToHz(81), 0.06f, 0.35f,
        {.ratio = 1.f,
         .index = 0.8f,
         .sustainIndex = 0.2f,
         .indexT60 = 0.1f,
         .attack = 0.003f,
         .t60 = 0.25f,
         .release = 0.02f});
  AddFm(m, R, 0.09, MidiToHz(76), 0.1f, 0.35f,
        {.ratio = 1.f,
         .index = 0.8f,
         .sustainIndex = 0.2f,
         .indexT60 = 0.1f,
         .attack = 0.003f,
         .t60 = 0.3f,
         .release = 0.04f});
  return m;
}

Mono Purchase() {
  // The till: a drawer's clunk, two coins and a bright rising bell pair.
  Noise noise(SeedOf("purchase"));
  Mono m = Sized(1.3);
  const Mode clunk[] = {{210, 0.08f, 1.f}, {560, 0.05f, 0.5f}};
  AddKnock(m, 0, clunk, 0.4f, 800.f, noise);
  AddCoinClink(m, 0.05, 3100.f, 0.18f, 0.3f, noise);
  AddCoinClink(m, 0.09, 3480.f, 0.15f, 0.3f, noise);
  AddBell(m, 0.12, MidiToHz(88), 0.18f, 1.0f);  // E7
  AddBell(m, 0.22, MidiToHz(93), 0.18f, 1.1f);  // A7
  return m;
}

Mono Coins() {
  // A handful of coins landing: clinks at irregular times, settling.
  Noise noise(SeedOf("coin"));
  Mono m = Sized(1.1);
  double t = 0;
  for (int i = 0; i < 9; ++i) {
    const float hz = noise.Uniform(2500.f, 3700.f);
    AddCoinClink(m, t, hz, 0.2f * (1.f - 0.06f * float(i)), noise.Uniform(0.22f, 0.4f), noise);
    t += noise.Uniform(0.035f, 0.085f);
  }
  return m;
}

Mono CoinSingle() {
  // One coin: a ping and its little bounce.
  Noise noise(SeedOf("coin_single"));
  Mono m = Sized(0.65);
  AddCoinClink(m, 0.0, 3050.f, 0.3f, 0.45f, noise);
  AddCoinClink(m, 0.055, 3050.f, 0.12f, 0.3f, noise);
  return m;
}

Mono Pop() {
  // A bubble: a quick upward chirp.
  Noise noise(SeedOf("pop"));
  Mono m = Sized(0.16);
  AddGlide(m, 0, 0.09, 420.f, 1500.f, 0.6f, 0.002f, 0.06f);
  AddNoiseBurst(m, R, 0, 0.01f, 0.12f, 1000.f, 8000.f, 0.0002f, 0.006f, noise);
  return m;
}

Mono Thud() {
  Noise noise(SeedOf("thud"));
  Mono m = Sized(0.42);
  AddGlide(m, 0, 0.4, 115.f, 52.f, 0.7f, 0.003f, 0.28f);
  AddNoiseBurst(m, R, 0, 0.08f, 0.35f, 40.f, 400.f, 0.001f, 0.06f, noise);
  return m;
}

Mono Stretch() {
  // A rubber band drawn taut: a rising, slightly grainy tone.
  Noise noise(SeedOf("stretch"));
  const double seconds = 0.38;
  Mono m = Sized(seconds);
  Biquad bp;
  bp.Set(Biquad::Type::BandPass, 1100.f, 1.2f, R);
  double phase = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    const float t = float(i) / R;
    const float u = t / float(seconds);
    const float hz = 150.f * std::pow(2.1f, u);
    const float grain = 0.75f + 0.25f * std::sin(kTwoPi * 38.f * t) + 0.1f * noise.White();
    const float env = std::min(1.f, t / 0.05f) * (u > 0.8f ? (1.f - u) / 0.2f : 1.f);
    const float tone = SawBlep(float(phase), hz / R);
    m[i] =
        0.6f * env * grain * bp.Process(tone) + 0.15f * env * std::sin(float(kTwoPi * phase) * 2.f);
    phase += hz / R;
    if (phase >= 1) phase -= 1;
  }
  return m;
}

// ---- loops -----------------------------------------------------------------------

// A sum of slow sines with whole cycles per loop: a seamless wobble around 1.
float LoopWobble(float t, float loopSeconds, std::initializer_list<std::pair<int, float>> parts) {
  float v = 1.f;
  for (auto [cycles, depth] : parts)
    v += depth * std::sin(kTwoPi * float(cycles) * t / loopSeconds + float(cycles));
  return v;
}

Mono PeriodicNoise(size_t frames, const char* seed) {
  Noise noise(SeedOf(seed));
  Mono m(frames);
  for (float& s : m) s = noise.White();
  return m;
}

Mono RollGround() {
  // Turf under a rolling ball: a low rumble with a faint grassy rustle.
  const float L = 2.f;
  const size_t n = Frames(L, R);
  Mono white = PeriodicNoise(n, "roll_ground");
  Biquad lp1, lp2, hp, bp;
  lp1.Set(Biquad::Type::LowPass, 260.f, 0.7f, R);
  lp2.Set(Biquad::Type::LowPass, 260.f, 0.7f, R);
  hp.Set(Biquad::Type::HighPass, 35.f, 0.7f, R);
  bp.Set(Biquad::Type::BandPass, 2200.f, 0.8f, R);
  size_t i = 0;
  Mono m = Periodic(white, [&](float x) {
    const float t = float(i++ % n) / R;
    const float rumble = hp.Process(lp2.Process(lp1.Process(x)));
    const float rustle = bp.Process(x) * 0.05f * LoopWobble(t, L, {{7, 0.5f}, {13, 0.3f}});
    return rumble * LoopWobble(t, L, {{3, 0.15f}, {5, 0.1f}}) + rustle;
  });
  return m;
}

Mono RollWood() {
  // Wooden boards: hollow resonances over the rumble.
  const float L = 2.f;
  const size_t n = Frames(L, R);
  Mono white = PeriodicNoise(n, "roll_wood");
  Biquad r1, r2, r3, lp;
  r1.Set(Biquad::Type::BandPass, 185.f, 5.f, R);
  r2.Set(Biquad::Type::BandPass, 340.f, 6.f, R);
  r3.Set(Biquad::Type::BandPass, 620.f, 7.f, R);
  lp.Set(Biquad::Type::LowPass, 180.f, 0.7f, R);
  size_t i = 0;
  return Periodic(white, [&](float x) {
    const float t = float(i++ % n) / R;
    const float body = r1.Process(x) * 1.0f + r2.Process(x) * 0.7f + r3.Process(x) * 0.35f;
    return (body * 0.8f + lp.Process(x) * 0.6f) * LoopWobble(t, L, {{4, 0.2f}, {9, 0.1f}});
  });
}

Mono RollPipe() {
  // Inside a tube: the rumble rings at the pipe's harmonics (a comb filter).
  const float L = 2.f;
  const size_t n = Frames(L, R);
  Mono white = PeriodicNoise(n, "roll_pipe");
  Biquad lp, lp2;
  lp.Set(Biquad::Type::LowPass, 900.f, 0.7f, R);
  lp2.Set(Biquad::Type::LowPass, 2500.f, 0.7f, R);
  const size_t delay = size_t(R / 210.f);
  std::vector<float> line(delay, 0.f);
  size_t pos = 0;
  size_t i = 0;
  return Periodic(white, [&](float x) {
    const float t = float(i++ % n) / R;
    const float in = lp.Process(x);
    const float y = in + 0.86f * line[pos];
    line[pos] = lp2.Process(y);
    pos = (pos + 1) % delay;
    return y * LoopWobble(t, L, {{3, 0.15f}, {7, 0.08f}});
  });
}

Mono Firework() {
  // Distant fireworks: a whistle up, bangs and a crackle of sparks after each.
  Noise noise(SeedOf("firework"));
  const double L = 4.0;
  Mono m = Sized(L + 2.0);
  const double bangs[] = {0.45, 1.75, 2.55, 3.4};
  const float sizes[] = {1.f, 0.7f, 0.85f, 0.6f};
  AddGlide(m, 0.0, 0.42, 900.f, 2600.f, 0.05f, 0.1f, 3.f);
  for (int b = 0; b < 4; ++b) {
    AddNoiseBurst(m, R, bangs[b], 0.9f, 0.7f * sizes[b], 40.f, 1800.f, 0.002f, 0.55f, noise);
    AddGlide(m, bangs[b], 0.4, 90.f, 45.f, 0.5f * sizes[b], 0.003f, 0.35f);
    // Sparks: dozens of tiny clicks thinning out.
    for (int k = 0; k < 40; ++k) {
      const double at = bangs[b] + 0.12 + 0.9 * std::pow(noise.Uniform(0.f, 1.f), 1.6f);
      AddNoiseBurst(m, R, at, 0.008f, noise.Uniform(0.05f, 0.16f) * sizes[b], 2500.f, 12000.f,
                    0.0002f, 0.004f, noise);
    }
  }
  FoldTail(m, Frames(L, R));
  return m;
}

}  // namespace

eng::WavData RenderEffect(std::string_view name) {
  using Recipe = Mono (*)();
  static const std::map<std::string, Recipe, std::less<>> table = {
      {sounds::kFall, Fall},
      {sounds::kWall, Wall},
      {sounds::kObstacle, Obstacle},
      {sounds::kHit, Hit},
      {sounds::kPot, Pot},
      {sounds::kWin, Win},
      {sounds::kOutOfShots, OutOfShots},
      {sounds::kLose, Lose},
      {sounds::kEndGame, EndGame},
      {sounds::kClick, [] { return Tick("click", 3200.f, 0.014f, 900.f, 0.2f, 0.07); }},
      {sounds::kPurchase, Purchase},
      {sounds::kCoin, Coins},
      {sounds::kCoinSingle, CoinSingle},
      {sounds::kPop, Pop},
      {sounds::kThud, Thud},
      {sounds::kStretch, Stretch},
      {sounds::kSmallClick, [] { return Tick("small_click", 4200.f, 0.01f, 0.f, 0.f, 0.05); }},
      {sounds::kBigClick, [] { return Tick("big_click", 1500.f, 0.035f, 320.f, 0.5f, 0.12); }},
      {sounds::kCancel, Cancel},
      {sounds::kRollGround, RollGround},
      {sounds::kRollWood, RollWood},
      {sounds::kRollPipe, RollPipe},
      {sounds::kFirework, Firework},
  };
  eng::WavData out;
  out.channels = 1;
  out.frequency = R;
  if (auto it = table.find(name); it != table.end()) out.samples = it->second();
  return out;
}

}  // namespace golf::recipes
