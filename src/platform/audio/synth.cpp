/*
 * Builds sounds as float samples, mostly by adding layers into a buffer. AddModal, AddPluck, AddFm
 * and AddNoiseBurst turn a start time into a frame offset, grow the buffer if it is too short and
 * mix onto what is there, so calls can overlap. Stereo::Add places mono layers in the stereo
 * field, Reverb adds its wet signal, and the remaining functions measure and finish the result.
 * Filters, Noise and Reverb carry state between samples, so the order of calls matters.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace eng::synth {

void Stereo::Add(const Mono& m, size_t at, float gain, float pan) {
  if (at + m.size() > frames()) Resize(at + m.size());
  // Pan maps to an angle of 0 to 90 degrees. The factor 1.414 makes the centre neutral: the cosine
  // of 45 degrees is 0.707, so both sides get gain itself, while full left gets 1.414 times gain
  // and 0.
  const float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * kPi / 4.f;
  const float gl = std::cos(angle) * gain * 1.41421356f;
  const float gr = std::sin(angle) * gain * 1.41421356f;
  for (size_t i = 0; i < m.size(); ++i) {
    left[at + i] += m[i] * gl;
    right[at + i] += m[i] * gr;
  }
}

float MidiToHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }
float DbToGain(float db) { return std::pow(10.f, db / 20.f); }
float GainToDb(float gain) { return gain > 1e-9f ? 20.f * std::log10(gain) : -180.f; }
size_t Frames(double seconds, int rate) { return size_t(std::max(0.0, seconds) * rate + 0.5); }

// Xorshift never leaves an all-zero state, so a zero seed is swapped for a fixed one.
Noise::Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

uint32_t Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return uint32_t(state_ >> 32);
}

float Noise::White() { return float(Next()) / 2147483648.f - 1.f; }
float Noise::Uniform(float a, float b) { return a + (b - a) * (float(Next()) / 4294967295.f); }

uint64_t SeedOf(const char* name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const char* p = name; *p; ++p) h = (h ^ uint8_t(*p)) * 1099511628211ull;
  return h;
}

void OnePole::SetCutoff(float hz, int rate) {
  // The share of the distance to the input that the filter covers per sample: 1000 Hz at a rate of
  // 44100 gives about 0.133.
  a = 1.f - std::exp(-kTwoPi * std::clamp(hz, 1.f, rate * 0.45f) / float(rate));
}

void Biquad::Set(Type type, float hz, float q, int rate, float gainDb) {
  const float w = kTwoPi * std::clamp(hz, 10.f, rate * 0.45f) / float(rate);
  const float cw = std::cos(w), sw = std::sin(w);
  const float alpha = sw / (2.f * std::max(q, 0.05f));
  // Only Peak uses A. It multiplies alpha in the numerator and divides it in the denominator, so
  // the centre gain is A squared, hence 40 instead of 20: 6 dB gives A = 1.413 and a gain of
  // 1.995.
  const float A = std::pow(10.f, gainDb / 40.f);
  float b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (type) {
    case Type::LowPass:
      b0 = (1 - cw) / 2;
      b1 = 1 - cw;
      b2 = (1 - cw) / 2;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case Type::HighPass:
      b0 = (1 + cw) / 2;
      b1 = -(1 + cw);
      b2 = (1 + cw) / 2;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case Type::BandPass:
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case Type::Peak:
      b0 = 1 + alpha * A;
      b1 = -2 * cw;
      b2 = 1 - alpha * A;
      a0 = 1 + alpha / A;
      a1 = -2 * cw;
      a2 = 1 - alpha / A;
      break;
  }
  // Process assumes a0 = 1, so everything is divided by it. z1_ and z2_ are left alone: retuning
  // mid-signal carries on from the old state.
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

float Adsr(float t, float attack, float decay, float sustain, float release, float hold) {
  if (t < 0) return 0.f;
  auto held = [&](float u) {
    if (u < attack) return u / std::max(attack, 1e-5f);
    u -= attack;
    if (u < decay) return 1.f + (sustain - 1.f) * (u / std::max(decay, 1e-5f));
    return sustain;
  };
  if (t < hold) return held(t);
  // Release starts from the level reached at hold, so letting go during the attack does not jump.
  // With attack 0.1, hold 0.05 and release 0.2 that level is 0.5; at t = 0.15, r is 0.5 and the
  // result 0.125.
  const float atRelease = held(hold);
  const float r = (t - hold) / std::max(release, 1e-5f);
  return r >= 1.f ? 0.f : atRelease * (1.f - r) * (1.f - r);
}

namespace {
// Smooths a jump within one sample on either side of the phase wrap: the correction nears 1 just
// before it and starts from -1 just after. dt must stay below 0.5, or the two ranges overlap.
float Blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.f;
  }
  if (t > 1.f - dt) {
    t = (t - 1.f) / dt;
    return t * t + t + t + 1.f;
  }
  return 0.f;
}
}  // namespace

float SawBlep(float phase, float dt) { return 2.f * phase - 1.f - Blep(phase, dt); }

float SquareBlep(float phase, float dt) {
  float v = phase < 0.5f ? 1.f : -1.f;
  // The square jumps up at phase 0 and down at 0.5, so the second correction is shifted by half a
  // period and subtracted.
  v += Blep(phase, dt);
  v -= Blep(std::fmod(phase + 0.5f, 1.f), dt);
  return v;
}

void AddModal(Mono& out, int rate, double at, std::span<const Mode> modes, float gain,
              float attack) {
  float longest = 0;
  for (const Mode& m : modes) longest = std::max(longest, m.t60);
  const size_t start = Frames(at, rate);
  const size_t n = Frames(longest, rate);
  if (out.size() < start + n) out.resize(start + n, 0.f);
  const size_t attackFrames = std::max<size_t>(1, Frames(attack, rate));
  for (const Mode& m : modes) {
    // Modes close to half the sample rate or above it are left out, as those past it would alias.
    if (m.hz >= rate * 0.48f) continue;
    // A damped sine by recurrence: cheap and exact.
    const float decay = std::exp(-6.9078f / (std::max(m.t60, 1e-3f) * rate));
    const float w = kTwoPi * m.hz / rate;
    const float c = 2.f * std::cos(w) * decay;
    float y1 = 0.f, y2 = -std::sin(w) * m.amp * gain / decay;  // so that y[0] = 0, y[1] = A sin(w)
    const size_t len = Frames(m.t60, rate);
    for (size_t i = 0; i < len && start + i < out.size(); ++i) {
      const float y = c * y1 - decay * decay * y2;
      y2 = y1;
      y1 = y;
      const float env = i < attackFrames ? float(i) / float(attackFrames) : 1.f;
      out[start + i] += y * env;
    }
  }
}

// A ring buffer about one period long is filled with noise and read in circles; each pass averages
// neighbouring samples, so high partials die first. hz must be above zero.
void AddPluck(Mono& out, int rate, double at, float hz, float seconds, float gain, float brightness,
              uint64_t seed) {
  const size_t start = Frames(at, rate);
  const size_t n = Frames(seconds, rate);
  if (out.size() < start + n) out.resize(start + n, 0.f);
  const float period = float(rate) / hz;
  const size_t len = std::max<size_t>(2, size_t(period));
  // The buffer holds whole samples only, so the all-pass supplies the rest: 440 Hz at 44100 has a
  // period of 100.23, giving len 100, frac 0.23 and apC about 0.63.
  const float frac = period - float(len);  // fractional delay by an all-pass for tuning
  const float apC = (1.f - frac) / (1.f + frac);
  std::vector<float> line(len);
  Noise noise(seed);
  OnePole shape;
  shape.SetCutoff(600.f + 7000.f * brightness, rate);
  for (size_t i = 0; i < len; ++i) line[i] = shape.Lowpass(noise.White());
  float mean = 0;
  for (float v : line) mean += v;
  mean /= float(len);
  // Without this an offset in the noise would keep circulating, as averaging does not remove it.
  for (float& v : line) v -= mean;
  const float damping = 0.35f + 0.6f * brightness;  // share of the newest sample in the average
  float prev = 0, apX1 = 0, apY1 = 0;
  size_t pos = 0;
  const size_t fade = Frames(0.02, rate);
  for (size_t i = 0; i < n; ++i) {
    const float cur = line[pos];
    float next = damping * cur + (1.f - damping) * prev;
    prev = cur;
    const float ap = apC * next + apX1 - apC * apY1;  // tuning all-pass
    apX1 = next;
    apY1 = ap;
    // A small loss on every pass. Higher notes make more passes per second, so they fade sooner.
    next = ap * 0.9985f;
    line[pos] = next;
    pos = (pos + 1) % len;
    float env = 1.f;
    if (i < 16) env = float(i) / 16.f;
    if (i + fade > n) env *= float(n - i) / float(fade);
    out[start + i] += cur * gain * env;
  }
}

void AddFm(Mono& out, int rate, double at, float hz, float seconds, float gain, const FmVoice& v) {
  const size_t start = Frames(at, rate);
  const size_t hold = Frames(seconds, rate);
  const size_t n = hold + Frames(v.release, rate);
  if (out.size() < start + n) out.resize(start + n, 0.f);
  // 6.9078 is ln(1000), so the envelope is down to 0.001, or -60 dB, once t reaches t60.
  const float ampK = -6.9078f / std::max(v.t60, 1e-3f);
  const float idxK = -6.9078f / std::max(v.indexT60, 1e-3f);
  double pc = 0, pm = 0;
  const double dc = double(hz) / rate, dm = double(hz) * v.ratio / rate;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    float env = std::exp(ampK * t);
    if (t < v.attack) env *= t / v.attack;
    // n exceeds hold whenever this runs, so a release of 0 does not divide by zero.
    if (i >= hold) env *= 1.f - float(i - hold) / float(n - hold);
    const float idx = v.index * (v.sustainIndex + (1.f - v.sustainIndex) * std::exp(idxK * t));
    const float mod = idx * std::sin(float(kTwoPi * pm));
    out[start + i] += gain * env * std::sin(float(kTwoPi * pc) + mod);
    pc += dc;
    pm += dm;
    // Phases count cycles and are wrapped to stay small, since sin takes them as float and would
    // lose precision in long tones.
    if (pc > 1) pc -= 1;
    if (pm > 1) pm -= 1;
  }
}

void AddNoiseBurst(Mono& out, int rate, double at, float seconds, float gain, float lowHz,
                   float highHz, float attack, float t60, Noise& noise) {
  const size_t start = Frames(at, rate);
  const size_t n = Frames(seconds, rate);
  if (out.size() < start + n) out.resize(start + n, 0.f);
  Biquad hp, lp;
  hp.Set(Biquad::Type::HighPass, lowHz, 0.7f, rate);
  lp.Set(Biquad::Type::LowPass, highHz, 0.7f, rate);
  const float k = -6.9078f / std::max(t60, 1e-3f);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    float env = std::exp(k * t);
    if (t < attack) env *= t / attack;
    const size_t fade = std::min<size_t>(n, Frames(0.005, rate));
    if (i + fade > n) env *= float(n - i) / float(fade);
    out[start + i] += gain * env * lp.Process(hp.Process(noise.White()));
  }
}

Reverb::Reverb(int rate, float roomSize, float damping, float width)
    : feedback_(0.7f + 0.28f * std::clamp(roomSize, 0.f, 1.f)),
      damp_(std::clamp(damping, 0.f, 1.f) * 0.4f),
      width_(width) {
  static const int combLen[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int apLen[4] = {556, 441, 341, 225};
  // The delay lengths apply at 44100 Hz and scale with the rate to keep the same times: 1116
  // becomes 1214 at 48000. The extra spread makes the right side differ although both get the same
  // input.
  const float scale = float(rate) / 44100.f;
  for (int s = 0; s < 2; ++s) {
    const int spread = s ? 23 : 0;
    for (int i = 0; i < 8; ++i) combs_[s][i].buf.assign(size_t((combLen[i] + spread) * scale), 0.f);
    for (int i = 0; i < 4; ++i)
      allpasses_[s][i].buf.assign(size_t((apLen[i] + spread) * scale), 0.f);
  }
}

// out is extended only to the input length, so a tail needs silence appended to the input. The
// delay lines persist, so a second call continues the first.
void Reverb::Process(const Mono& inLeft, const Mono& inRight, Stereo& out, float wet) {
  const size_t n = std::min(inLeft.size(), inRight.size());
  if (out.frames() < n) out.Resize(n);
  // Width 1 gives wet and 0, keeping the sides apart; width 0 gives half of wet twice, so both
  // sides receive the same.
  const float wet1 = wet * (width_ / 2.f + 0.5f);
  const float wet2 = wet * ((1.f - width_) / 2.f);
  for (size_t i = 0; i < n; ++i) {
    const float input = (inLeft[i] + inRight[i]) * 0.015f;
    float o[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
      for (Comb& c : combs_[s]) {
        const float y = c.buf[c.pos];
        c.store = y * (1.f - damp_) + c.store * damp_;
        c.buf[c.pos] = input + c.store * feedback_;
        if (++c.pos >= c.buf.size()) c.pos = 0;
        o[s] += y;
      }
      for (AllPass& a : allpasses_[s]) {
        const float b = a.buf[a.pos];
        a.buf[a.pos] = o[s] + b * 0.5f;
        o[s] = b - o[s];
        if (++a.pos >= a.buf.size()) a.pos = 0;
      }
    }
    out.left[i] += o[0] * wet1 + o[1] * wet2;
    out.right[i] += o[1] * wet1 + o[0] * wet2;
  }
}

Levels Measure(std::span<const float> x, int channels, int rate, double windowSeconds) {
  Levels l;
  if (channels <= 0 || rate <= 0) return l;
  const size_t frames = x.size() / size_t(channels);
  l.seconds = double(frames) / rate;
  double total = 0;
  for (float s : x) {
    // Left out of the sums, as one NaN would spoil them; Normalize leaves a clip with this flag
    // unscaled.
    if (!std::isfinite(s)) {
      l.finite = false;
      continue;
    }
    l.peak = std::max(l.peak, std::fabs(s));
    total += double(s) * s;
  }
  if (x.empty()) return l;
  l.rms = float(std::sqrt(total / double(x.size())));
  const size_t win = std::max<size_t>(1, std::min(frames, Frames(windowSeconds, rate)));
  const size_t hop = std::max<size_t>(1, win / 2);
  double best = 0;
  for (size_t at = 0; at + win <= frames; at += hop) {
    double sum = 0;
    for (size_t i = at * channels; i < (at + win) * channels; ++i)
      if (std::isfinite(x[i])) sum += double(x[i]) * x[i];
    best = std::max(best, sum / double(win * channels));
  }
  l.loudness = float(std::sqrt(best));
  return l;
}

void Normalize(std::span<float> x, int channels, int rate, float loudnessDb, float peakDb,
               double windowSeconds) {
  const Levels l = Measure(x, channels, rate, windowSeconds);
  if (l.peak <= 0 || !l.finite) return;
  float gain = DbToGain(loudnessDb) / std::max(l.loudness, 1e-9f);
  // With loudness 0.1, peak 0.8 and targets of -14 and -1 dB the gains are 1.995 and 1.114; the
  // smaller wins and the peak ends at 0.891.
  gain = std::min(gain, DbToGain(peakDb) / l.peak);
  for (float& s : x) s *= gain;
}

void FadeEdges(Mono& m, int rate, double inSeconds, double outSeconds) {
  const size_t fi = std::min(m.size(), Frames(inSeconds, rate));
  const size_t fo = std::min(m.size(), Frames(outSeconds, rate));
  for (size_t i = 0; i < fi; ++i) m[i] *= float(i) / float(fi);
  for (size_t i = 0; i < fo; ++i) m[m.size() - 1 - i] *= float(i) / float(fo);
}

void FoldTail(Mono& m, size_t loopFrames) {
  if (m.size() < loopFrames) m.resize(loopFrames, 0.f);
  // The modulo wraps tails longer than a loop: with 1000 loop frames, sample 2300 lands on 300.
  // loopFrames must not be 0.
  for (size_t i = loopFrames; i < m.size(); ++i) m[i % loopFrames] += m[i];
  m.resize(loopFrames);
}

void CrossfadeLoop(Mono& m, size_t loopFrames, size_t overlap) {
  if (m.size() < loopFrames + overlap) m.resize(loopFrames + overlap, 0.f);
  for (size_t i = 0; i < overlap; ++i) {
    const float t = (float(i) + 0.5f) / float(overlap);
    const float in = std::sin(t * kPi / 2.f), out = std::cos(t * kPi / 2.f);
    // m[loopFrames] naturally follows the loop's last frame and dominates at i = 0, so the jump
    // back continues the texture. The squares of in and out add up to 1, which keeps the power
    // steady.
    m[i] = m[i] * in + m[loopFrames + i] * out;
  }
  m.resize(loopFrames);
}

std::vector<float> Interleave(const Stereo& s) {
  // The length comes from the left side, so right must be at least as long.
  std::vector<float> out(s.frames() * 2);
  for (size_t i = 0; i < s.frames(); ++i) {
    out[2 * i] = s.left[i];
    out[2 * i + 1] = s.right[i];
  }
  return out;
}

}  // namespace eng::synth
