// The four music loops: short arrangements with real chords and melodies on soft
// instruments. Every note falls on the loop's grid and whatever rings past the
// end is folded onto the start, and the reverb runs over two periods, so the
// loops join without a seam.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound_names.h"
#include "audio/sound_recipes.h"
#include "platform/audio/synth.h"

namespace golf::recipes {

using namespace eng::synth;

namespace {

// The one sample rate for the instruments and the output. Times in seconds become frames through
// it, and Render writes it as the result's frequency.
constexpr int R = kRate;

// One note, placed in beats from the start of the loop. Seconds appear only when Render applies
// the tempo, so a pattern works at any bpm. Velocity is a factor on the instrument's level.
struct Note {
  double beat;
  double beats;
  float midi;
  float velocity;
};

// "C4", "F#5", "Bb3" -> MIDI number.
float ParseNote(const std::string& s) {
  // Semitones above C, because the octave number changes at C and not at A. The letter must be A
  // to G, in either case.
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const int letter = base[(std::toupper(s[0]) - 'A') % 7];
  size_t i = 1;
  int accidental = 0;
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) accidental += s[i++] == '#' ? 1 : -1;
  const int octave = std::atoi(s.c_str() + i);
  // C4 gives 12 * 5 + 0 = 60, F#5 gives 12 * 6 + 5 + 1 = 78 and Bb3 gives 12 * 4 + 11 - 1 = 58.
  return float(12 * (octave + 1) + letter + accidental);
}

// A line written as "E5/1 G5/0.5 r/0.5 ..." (note or rest / length in beats).
std::vector<Note> Line(const std::string& text, double startBeat = 0, float velocity = 1.f) {
  std::vector<Note> out;
  std::istringstream in(text);
  std::string token;
  double beat = startBeat;
  while (in >> token) {
    // Each token needs its slash, because the length is read from just after it.
    const size_t slash = token.find('/');
    const std::string pitch = token.substr(0, slash);
    const double len = std::atof(token.c_str() + slash + 1);
    // A rest adds no note but still moves the beat on: in "D5/2 A4/1 r/1 B4/0.5" the B4 starts on
    // beat 4.
    if (pitch != "r") out.push_back({beat, len, ParseNote(pitch), velocity});
    beat += len;
  }
  return out;
}

// Chord tones of each bar, low to high: "G2 G3 B3 D4".
std::vector<std::vector<float>> Chords(std::initializer_list<const char*> bars) {
  // One entry per bar. The patterns below take index 0 as the bass tone, so the order inside a bar
  // matters.
  std::vector<std::vector<float>> out;
  for (const char* bar : bars) {
    std::istringstream in(bar);
    std::string t;
    std::vector<float> notes;
    while (in >> t) notes.push_back(ParseNote(t));
    out.push_back(notes);
  }
  return out;
}

using Instrument = std::function<void(Mono&, double at, float hz, double seconds, float velocity)>;

// One instrument with its notes. Render draws them into a mono buffer for the part, then applies
// gain and pan to the whole. The reverb level multiplies the gain: the forest flute, at 0.85 and
// 0.45, feeds the reverb at 0.3825.
struct Part {
  Instrument play;
  std::vector<Note> notes;
  float gain;
  float pan;
  float reverb;  // send level
};

// Bars have four beats, as Render and the patterns assume. The chord lists and melodies below fill
// their eight bars exactly. A longer melody wouldn't lengthen the loop; its extra notes would be
// folded onto the start.
struct Song {
  double bpm;
  int bars;
  std::vector<Part> parts;
  float roomSize = 0.6f;
  float reverbWet = 1.f;
};

// ---- instruments -----------------------------------------------------------------

uint64_t NoteSeed(double at, float hz) {
  // Depends only on time and pitch, so a song renders the same way each time while different notes
  // get different noise. A note of 440 Hz at 1.5 s gives 1500 * 7919 + 4400 = 11882900.
  return uint64_t(at * 1000.0) * 7919u + uint64_t(hz * 10.f);
}

// The string gets 0.8 s beyond the written length, so neighbouring notes ring into each other.
void Guitar(Mono& m, double at, float hz, double s, float v) {
  AddPluck(m, R, at, hz, float(s) + 0.8f, 0.5f * v, 0.45f, NoteSeed(at, hz));
}
void Harp(Mono& m, double at, float hz, double s, float v) {
  // The altered seed keeps a harp note from sharing its seed with a guitar note of the same time
  // and pitch.
  AddPluck(m, R, at, hz, float(s) + 1.2f, 0.45f * v, 0.7f, NoteSeed(at, hz) ^ 0x55);
}

// A round bass: sine with a little second harmonic, plucked.
void Bass(Mono& m, double at, float hz, double s, float v) {
  // The note lasts its written length plus 0.09 s, over which the envelope is faded out in a
  // straight line so that it doesn't end in a click.
  const size_t start = Frames(at, R), hold = Frames(s, R), n = hold + Frames(0.09, R);
  // A note near the end of the loop may run past it, so the buffer grows; Render folds the excess
  // back afterwards.
  if (m.size() < start + n) m.resize(start + n, 0.f);
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / R;
    // The 6 ms ramp avoids a click at the start, and the exponential is the decay of the plucked
    // string.
    float env = std::exp(-t * 1.6f) * std::min(1.f, t / 0.006f);
    if (i >= hold) env *= 1.f - float(i - hold) / float(n - hold);
    // The pitch is constant, so the phase can come straight from the time. The instruments whose
    // pitch moves have to add it up sample by sample instead.
    const float ph = kTwoPi * hz * t;
    m[start + i] +=
        0.6f * v * env * (std::sin(ph) + 0.22f * std::sin(2 * ph) + 0.05f * std::sin(3 * ph));
  }
}

// A breathy flute: a few harmonics, delayed vibrato, a puff of noise at the start.
void Flute(Mono& m, double at, float hz, double s, float v) {
  // The extra 0.18 s leaves room for the 0.16 s release after the written length.
  const size_t start = Frames(at, R), n = Frames(s + 0.18, R);
  if (m.size() < start + n) m.resize(start + n, 0.f);
  Noise noise(NoteSeed(at, hz));
  Biquad breath;
  // The noise is filtered around twice the note's frequency, so the breath follows the pitch.
  breath.Set(Biquad::Type::BandPass, hz * 2.f, 2.f, R);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / R;
    const float env = Adsr(t, 0.06f, 0.15f, 0.8f, 0.16f, float(s));
    // The vibrato is absent for the first 0.25 s and reaches its full depth of 0.4 percent at 0.55
    // s, so short notes stay steady.
    const float vib =
        1.f + 0.004f * std::min(1.f, std::max(0.f, t - 0.25f) / 0.3f) * std::sin(kTwoPi * 5.f * t);
    const float ph = float(kTwoPi * phase);
    const float tone = std::sin(ph) + 0.22f * std::sin(2 * ph) + 0.07f * std::sin(3 * ph);
    // The puff starts at 0.28 of the filtered noise and falls quickly to 0.03, which remains as
    // breath under the tone.
    const float puff = breath.Process(noise.White()) * (0.25f * std::exp(-t * 18.f) + 0.03f);
    m[start + i] += 0.35f * v * env * (tone + puff);
    // The phase is counted in cycles and advanced by the current pitch, so vibrato bends the wave
    // without a jump. Wrapping below 1 keeps it precise when turned into a float.
    phase += hz * vib / R;
    if (phase >= 1) phase -= 1;
  }
}

// A soft ocarina-like lead (sine and a little triangle).
void Ocarina(Mono& m, double at, float hz, double s, float v) {
  const size_t start = Frames(at, R), n = Frames(s + 0.15, R);
  if (m.size() < start + n) m.resize(start + n, 0.f);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / R;
    const float env = Adsr(t, 0.03f, 0.2f, 0.7f, 0.13f, float(s));
    // As for the flute, but starting at 0.2 s, full at 0.5 s and slightly deeper and faster.
    const float vib =
        1.f + 0.005f * std::min(1.f, std::max(0.f, t - 0.2f) / 0.3f) * std::sin(kTwoPi * 5.5f * t);
    const float p = float(phase);
    // A triangle from the phase in cycles: 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
    const float tri = 4.f * std::fabs(p - 0.5f) - 1.f;
    m[start + i] += 0.35f * v * env * (std::sin(kTwoPi * p) + 0.18f * tri);
    phase += hz * vib / R;
    if (phase >= 1) phase -= 1;
  }
}

void SteelDrum(Mono& m, double at, float hz, double s, float v) {
  AddFm(m, R, at, hz, float(s) + 0.4f, 0.3f * v,
        {.ratio = 2.f,
         .index = 1.4f,
         .sustainIndex = 0.25f,
         .indexT60 = 0.35f,
         .attack = 0.002f,
         .t60 = 1.1f,
         .release = 0.15f});
  // A quiet second layer an octave up, 0.3 s long whatever the note's length, so it colours the
  // strike and not the sustained tone.
  AddFm(m, R, at, hz * 2.f, 0.3f, 0.06f * v,
        {.ratio = 1.5f,
         .index = 0.5f,
         .sustainIndex = 0.1f,
         .indexT60 = 0.1f,
         .attack = 0.002f,
         .t60 = 0.35f,
         .release = 0.05f});
}

void Marimba(Mono& m, double at, float hz, double, float v) {
  const Mode modes[] = {{hz, 0.7f, 1.f}, {hz * 3.93f, 0.2f, 0.3f}, {hz * 10.7f, 0.06f, 0.08f}};
  AddModal(m, R, at, modes, 0.35f * v, 0.002f);
}

// Notes ring 1.5 s past their written length, so the tune blurs into itself. The octave layer
// added after it has a fixed length.
void Celesta(Mono& m, double at, float hz, double s, float v) {
  AddFm(m, R, at, hz, float(s) + 1.5f, 0.3f * v,
        {.ratio = 4.f,
         .index = 1.1f,
         .sustainIndex = 0.08f,
         .indexT60 = 0.25f,
         .attack = 0.0015f,
         .t60 = 2.4f,
         .release = 0.3f});
  AddFm(m, R, at, hz * 2.f, 0.8f, 0.05f * v,
        {.ratio = 1.f,
         .index = 0.2f,
         .sustainIndex = 0.1f,
         .indexT60 = 0.2f,
         .attack = 0.0015f,
         .t60 = 0.9f,
         .release = 0.1f});
}

// Unlike the celesta, the main tone gets no extra time, so the written lengths shape the rhythm of
// the chords.
void EPiano(Mono& m, double at, float hz, double s, float v) {
  AddFm(m, R, at, hz, float(s), 0.28f * v,
        {.ratio = 1.f,
         .index = 1.6f,
         .sustainIndex = 0.2f,
         .indexT60 = 0.9f,
         .attack = 0.002f,
         .t60 = 2.6f,
         .release = 0.25f});
  // A brief, faint tone two octaves up, heard as the strike of the key.
  AddFm(m, R, at, hz * 4.f, 0.25f, 0.025f * v,
        {.ratio = 3.5f,
         .index = 0.8f,
         .sustainIndex = 0.1f,
         .indexT60 = 0.05f,
         .attack = 0.001f,
         .t60 = 0.25f,
         .release = 0.05f});
}

// A warm string pad: three detuned saws through a gentle low-pass, slow swell.
void Pad(Mono& m, double at, float hz, double s, float v) {
  const float release = 0.9f;
  const size_t start = Frames(at, R), n = Frames(s + release, R);
  if (m.size() < start + n) m.resize(start + n, 0.f);
  Biquad lp;
  // The cutoff follows the note up to 1600 Hz, which it reaches at 320 Hz: D3, near 147 Hz, gets
  // about 734 Hz. Higher notes are therefore duller in proportion.
  lp.Set(Biquad::Type::LowPass, std::min(1600.f, hz * 5.f), 0.6f, R);
  // The outer two saws are about 7 cents below and above the middle one, and the slow beating
  // between them makes the pad sound wide.
  const float det[3] = {0.9959f, 1.f, 1.0041f};
  // Staggered starting phases keep the three jumps of the saws from landing together at the onset.
  double ph[3] = {0.1, 0.5, 0.8};
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / R;
    const float env = Adsr(t, 0.45f, 0.4f, 0.85f, release, float(s));
    float x = 0;
    for (int k = 0; k < 3; ++k) {
      const float f = hz * det[k];
      // SawBlep also needs the step per sample, as it smooths the jump over the samples around it;
      // each saw has its own step because of the detuning.
      x += SawBlep(float(ph[k]), f / R);
      ph[k] += f / R;
      if (ph[k] >= 1) ph[k] -= 1;
    }
    m[start + i] += 0.12f * v * env * lp.Process(x);
  }
}

// ---- drums (the pitch argument is unused) ----------------------------------------

void Kick(Mono& m, double at, float, double, float v) {
  const size_t start = Frames(at, R), n = Frames(0.35, R);
  if (m.size() < start + n) m.resize(start + n, 0.f);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / R;
    // The pitch drops from 118 Hz towards 48 Hz, most of it within the first 0.1 s; this drop
    // gives the thump.
    const float f = 48.f + 70.f * std::exp(-t * 35.f);
    // The last factor reaches zero at the end of the buffer, so the cut at 0.35 s can't be heard.
    const float env = std::exp(-t * 12.f) * std::min(1.f, t / 0.002f) * (1.f - float(i) / float(n));
    m[start + i] += 0.8f * v * env * std::sin(float(kTwoPi * phase));
    phase += f / R;
  }
}

void Shaker(Mono& m, double at, float, double, float v) {
  // The fixed 7 stands in for a pitch. Hat, Snap and SleighBells use other numbers, so drums that
  // fall on the same instant don't share a seed.
  Noise noise(NoteSeed(at, 7));
  AddNoiseBurst(m, R, at, 0.09f, 0.25f * v, 4500.f, 12000.f, 0.006f, 0.07f, noise);
}

void Hat(Mono& m, double at, float, double, float v) {
  Noise noise(NoteSeed(at, 11));
  AddNoiseBurst(m, R, at, 0.06f, 0.2f * v, 7000.f, 15000.f, 0.0005f, 0.04f, noise);
}

void Snap(Mono& m, double at, float, double, float v) {
  Noise noise(NoteSeed(at, 13));
  AddNoiseBurst(m, R, at, 0.15f, 0.45f * v, 1300.f, 6000.f, 0.0008f, 0.11f, noise);
  // A very short tone under the noise gives the snap some body.
  const Mode body[] = {{1800, 0.04f, 1.f}};
  AddModal(m, R, at, body, 0.08f * v, 0.0005f);
}

// Uses hz, unlike the other drums. Desert supplies it through small lambdas, so the pitch in the
// notes is dropped there.
void Bongo(Mono& m, double at, float hz, double, float v) {
  const size_t start = Frames(at, R), n = Frames(0.25, R);
  if (m.size() < start + n) m.resize(start + n, 0.f);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = float(i) / R;
    // Starts at hz and settles at 0.85 of it: 320 Hz falls to 272 Hz.
    const float f = hz * (0.85f + 0.15f * std::exp(-t * 40.f));
    const float env = std::exp(-t * 22.f) * std::min(1.f, t / 0.001f) * (1.f - float(i) / float(n));
    m[start + i] += 0.5f * v * env * std::sin(float(kTwoPi * phase));
    phase += f / R;
  }
}

void SleighBells(Mono& m, double at, float, double, float v) {
  // One generator supplies the timing, the pitches and the closing burst, so changing the order of
  // the draws changes the sound of each hit.
  Noise noise(NoteSeed(at, 17));
  for (int k = 0; k < 4; ++k) {
    // Four jingles, 12 ms apart with up to 6 ms of scatter, each quieter than the last (1, 0.8,
    // 0.6, 0.4), so a hit sounds like several bells and not one.
    const double t = at + 0.012 * k + noise.Uniform(0.f, 0.006f);
    const float f = noise.Uniform(5200.f, 7400.f);
    const Mode jingle[] = {{f, 0.18f, 1.f}, {f * 1.37f, 0.12f, 0.6f}, {f * 1.83f, 0.09f, 0.3f}};
    AddModal(m, R, t, jingle, 0.04f * v * (1.f - 0.2f * float(k)), 0.0005f);
  }
  AddNoiseBurst(m, R, at, 0.08f, 0.05f * v, 6000.f, 14000.f, 0.002f, 0.06f, noise);
}

// ---- patterns ----------------------------------------------------------------------

// Broken chords: per bar, `pattern` indexes into that bar's chord tones.
std::vector<Note> Arpeggio(const std::vector<std::vector<float>>& chords,
                           const std::vector<int>& pattern, double step, double length,
                           float velocity, float accent = 1.f) {
  std::vector<Note> out;
  const double beatsPerBar = 4;
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const auto& c = chords[bar];
    // A pattern longer than the bar is cut off at four beats; a shorter one leaves the rest of the
    // bar empty.
    for (size_t k = 0; k < pattern.size() && double(k) * step < beatsPerBar; ++k) {
      const int idx = pattern[k];
      // An index past the chord's end wraps round and goes up an octave: with five tones, index 6
      // is tone 1 plus 12 semitones. Chords must not be empty and indexes must not be negative.
      const float note = c[size_t(idx) % c.size()] + 12.f * float(size_t(idx) / c.size());
      out.push_back({bar * beatsPerBar + double(k) * step, length, note,
                     k == 0 ? velocity * accent : velocity});
    }
  }
  return out;
}

// The chord held for the whole bar (skipping the bass note at index 0).
std::vector<Note> Held(const std::vector<std::vector<float>>& chords, float velocity,
                       int from = 1) {
  // Each note fills its bar, so an instrument with a long release, such as Pad, overlaps the next
  // chord.
  std::vector<Note> out;
  for (size_t bar = 0; bar < chords.size(); ++bar)
    for (size_t i = size_t(from); i < chords[bar].size(); ++i)
      out.push_back({bar * 4.0, 4.0, chords[bar][i], velocity});
  return out;
}

// Per bar: the bass note (index 0) at the given beats, the fifth (+7) where marked.
std::vector<Note> BassLine(const std::vector<std::vector<float>>& chords,
                           std::initializer_list<std::tuple<double, double, int>> hits,
                           float velocity) {
  // The interval is in semitones above the bar's bass note, so 12 gives the octave as well: on G2
  // (43), 7 gives D3 (50).
  std::vector<Note> out;
  for (size_t bar = 0; bar < chords.size(); ++bar)
    for (auto [beat, len, interval] : hits)
      out.push_back({bar * 4.0 + beat, len, chords[bar][0] + float(interval), velocity});
  return out;
}

// A drum on the given beats of every bar, with per-hit levels.
std::vector<Note> Beat(int bars, std::initializer_list<std::pair<double, float>> hits,
                       float pitch = 60) {
  // The short length and the default pitch are fillers, since the drums ignore both.
  std::vector<Note> out;
  for (int bar = 0; bar < bars; ++bar)
    for (auto [beat, vel] : hits) out.push_back({bar * 4.0 + beat, 0.25, pitch, vel});
  return out;
}

// ---- the songs ---------------------------------------------------------------------

Song Forest() {
  // The orchard: fingerpicked guitar, a flute tune, round bass, a shaker. G major.
  const auto chords = Chords({"G2 G3 B3 D4", "E2 E3 G3 B3", "C3 G3 C4 E4", "D3 F#3 A3 D4",
                              "G2 G3 B3 D4", "E2 E3 G3 B3", "A2 A3 C4 E4", "D3 F#3 A3 C4"});
  // Each string is one bar of four beats, here and in the other songs. Changing a length shifts
  // all later notes against the chords.
  const std::string melody =
      "D5/1 B4/0.5 D5/0.5 G5/1.5 F#5/0.5 "
      "E5/1.5 D5/0.5 B4/2 "
      "E5/1 G5/0.5 E5/0.5 D5/1 C5/1 "
      "D5/2 A4/1 r/1 "
      "B4/0.5 D5/0.5 G5/1 A5/1 G5/1 "
      "B5/1 G5/0.5 E5/0.5 D5/2 "
      "C5/1 E5/1 A5/1 G5/0.5 E5/0.5 "
      "F#5/2 D5/1 r/1";
  // 32 beats at 92 bpm make a loop of about 20.9 s.
  Song s{.bpm = 92, .bars = 8};
  // Eight steps of half a beat fill the bar. On the first chord they play G2 B3 G3 D4 B3 G3 D4 B3,
  // with the first note raised from 0.8 to 0.96.
  s.parts.push_back({Guitar, Arpeggio(chords, {0, 2, 1, 3, 2, 1, 3, 2}, 0.5, 0.5, 0.8f, 1.2f), 0.9f,
                     -0.3f, 0.25f});
  s.parts.push_back({Bass, BassLine(chords, {{0, 1.5, 0}, {2, 1.5, 7}}, 0.8f), 0.9f, 0.f, 0.05f});
  s.parts.push_back({Flute, Line(melody, 0, 0.9f), 0.85f, 0.25f, 0.45f});
  // The off-beats are the louder ones, which gives the tune its lilt.
  s.parts.push_back({Shaker,
                     Beat(8, {{0, 0.5f},
                              {0.5, 0.9f},
                              {1, 0.5f},
                              {1.5, 0.9f},
                              {2, 0.5f},
                              {2.5, 0.9f},
                              {3, 0.5f},
                              {3.5, 0.9f}}),
                     0.35f, 0.4f, 0.1f});
  s.parts.push_back({Kick, Beat(8, {{0, 0.7f}, {2, 0.5f}}), 0.45f, 0.f, 0.f});
  s.roomSize = 0.55f;
  return s;
}

Song Desert() {
  // The island: steel drum tune over marimba off-beats, bongos and bass. F major.
  const auto chords = Chords({"F2 A3 C4 F4", "D2 A3 D4 F4", "Bb1 Bb3 D4 F4", "C2 G3 C4 E4",
                              "F2 A3 C4 F4", "A1 A3 C4 E4", "Bb1 Bb3 D4 F4", "C2 G3 Bb3 E4"});
  const std::string melody =
      "C5/0.5 F5/0.5 A5/1 G5/0.5 F5/0.5 C5/1 "
      "D5/1 F5/0.5 A5/1.5 G5/1 "
      "F5/1 D5/0.5 F5/0.5 Bb5/1.5 A5/0.5 "
      "G5/2 E5/1 r/1 "
      "A5/0.5 G5/0.5 F5/0.5 A5/0.5 C6/1.5 A5/0.5 "
      "G5/1 E5/1 C5/1 E5/1 "
      "D5/1 F5/1 Bb5/0.5 A5/0.5 G5/1 "
      "E5/1 G5/1 C5/1 r/1";
  Song s{.bpm = 100, .bars = 8};
  // Off-beat chords: tones 1..3 on every "and".
  std::vector<Note> offbeats;
  // Tone 0 is left out because the bass part plays it. Three tones on four off-beats make 96 short
  // notes over the loop.
  for (int bar = 0; bar < 8; ++bar)
    for (double b : {0.5, 1.5, 2.5, 3.5})
      for (size_t i = 1; i < chords[size_t(bar)].size(); ++i)
        offbeats.push_back({bar * 4.0 + b, 0.25, chords[size_t(bar)][i], 0.55f});
  s.parts.push_back({Marimba, offbeats, 0.8f, -0.35f, 0.2f});
  s.parts.push_back({SteelDrum, Line(melody, 0, 0.9f), 0.9f, 0.25f, 0.35f});
  // Bass note, fifth, octave, fifth: on F2 (41) that is 41, 48, 53, 48.
  s.parts.push_back({Bass,
                     BassLine(chords, {{0, 1, 0}, {1.5, 0.5, 7}, {2, 1, 12}, {3.5, 0.5, 7}}, 0.8f),
                     0.8f, 0.f, 0.05f});
  // Two bongo pitches: the high one on the off-beats, the low one answering.
  s.parts.push_back(
      {[](Mono& m, double at, float, double d, float v) { Bongo(m, at, 320.f, d, v); },
       Beat(8, {{1, 0.6f}, {1.75, 0.4f}, {3, 0.6f}}), 0.5f, 0.45f, 0.05f});
  s.parts.push_back(
      {[](Mono& m, double at, float, double d, float v) { Bongo(m, at, 210.f, d, v); },
       Beat(8, {{0.5, 0.4f}, {2.5, 0.5f}}), 0.5f, -0.45f, 0.05f});
  // These hits fall between the half-beats, so they never coincide with the marimba chords.
  s.parts.push_back({Shaker,
                     Beat(8, {{0.25, 0.4f},
                              {0.75, 0.6f},
                              {1.25, 0.4f},
                              {1.75, 0.6f},
                              {2.25, 0.4f},
                              {2.75, 0.6f},
                              {3.25, 0.4f},
                              {3.75, 0.6f}}),
                     0.3f, 0.3f, 0.1f});
  s.parts.push_back({Kick, Beat(8, {{0, 0.7f}, {2.5, 0.35f}}), 0.4f, 0.f, 0.f});
  s.roomSize = 0.5f;
  return s;
}

Song Winter() {
  // The frosty isle: celesta tune, string pad, harp ripples, far sleigh bells. D major.
  const auto chords =
      Chords({"D2 D3 F#3 A3 C#4", "B1 B2 D3 F#3 A3", "G1 G2 B2 D3 F#3", "A1 A2 C#3 E3 A3",
              "D2 D3 F#3 A3 C#4", "F#1 F#2 A2 C#3 E3", "G1 G2 B2 D3 F#3", "A1 A2 C#3 E3 G3"});
  const std::string melody =
      "F#5/1 A5/1 D6/1.5 C#6/0.5 "
      "B5/2 F#5/1 D5/1 "
      "G5/1 B5/1 D6/1 B5/1 "
      "C#6/1.5 B5/0.5 A5/2 "
      "F#5/0.5 G5/0.5 A5/1 F#5/1 D5/1 "
      "C#5/1 F#5/1 A5/1.5 F#5/0.5 "
      "G5/1 B5/1 D6/1 E6/1 "
      "C#6/2 A5/1 r/1";
  Song s{.bpm = 78, .bars = 8};
  // Tone 0 is left to the bass part, which keeps the low end clear under the pad.
  s.parts.push_back({Pad, Held(chords, 0.8f, 1), 0.55f, 0.f, 0.5f});
  s.parts.push_back({Celesta, Line(melody, 0, 0.9f), 0.85f, 0.2f, 0.55f});
  // Harp: chord tones rising across the bar, an octave up.
  auto harp = Arpeggio(chords, {1, 2, 3, 4, 6, 7, 8, 9}, 0.5, 0.5, 0.45f);
  // With five-tone chords the pattern skips 0 and 5, the bass tone and its octave. After this
  // shift the first bar runs D4 F#4 A4 C#5 D5 F#5 A5 C#6. A chord of another size would move the
  // wrap and change the figure.
  for (Note& n : harp) n.midi += 12;
  s.parts.push_back({Harp, harp, 0.55f, -0.35f, 0.5f});
  s.parts.push_back({Bass, BassLine(chords, {{0, 3.5, 0}}, 0.7f), 0.7f, 0.f, 0.1f});
  s.parts.push_back(
      {SleighBells, Beat(8, {{1, 0.6f}, {3, 0.6f}, {3.5, 0.35f}}), 0.6f, 0.35f, 0.4f});
  s.roomSize = 0.8f;
  return s;
}

Song Menu() {
  // The menu: electric piano chords, an ocarina tune, bass, snaps and soft kick. C major.
  const auto chords = Chords({"C2 E3 G3 C4", "A1 E3 A3 C4", "F2 F3 A3 C4", "G2 D3 G3 B3",
                              "C2 E3 G3 C4", "E2 E3 G3 B3", "F2 F3 A3 C4", "G2 F3 G3 B3"});
  const std::string melody =
      "E5/1 G5/1 C6/1 G5/1 "
      "A5/1.5 G5/0.5 E5/2 "
      "F5/1 A5/1 C6/1 A5/0.5 F5/0.5 "
      "G5/2 D5/1 r/1 "
      "E5/0.5 F5/0.5 G5/1 E5/1 C5/1 "
      "B4/1 E5/1 G5/1.5 B5/0.5 "
      "A5/1 G5/1 F5/1 A5/1 "
      "G5/1 B4/1 D5/1 r/1";
  Song s{.bpm = 100, .bars = 8};
  std::vector<Note> comp;
  // Three chords a bar, on beats 0, 1.5 and 3, with the first one stronger. The bass part below
  // also plays on those three beats.
  for (int bar = 0; bar < 8; ++bar)
    for (auto [b, len] : {std::pair{0.0, 1.4}, std::pair{1.5, 1.0}, std::pair{3.0, 0.9}})
      for (size_t i = 1; i < chords[size_t(bar)].size(); ++i)
        comp.push_back({bar * 4.0 + b, len, chords[size_t(bar)][i], b == 0.0 ? 0.75f : 0.55f});
  s.parts.push_back({EPiano, comp, 0.75f, -0.25f, 0.3f});
  s.parts.push_back({Ocarina, Line(melody, 0, 0.9f), 0.8f, 0.2f, 0.4f});
  s.parts.push_back({Bass,
                     BassLine(chords, {{0, 1, 0}, {1.5, 0.5, 0}, {2, 1, 7}, {3, 0.5, 12}}, 0.8f),
                     0.85f, 0.f, 0.05f});
  s.parts.push_back({Kick, Beat(8, {{0, 0.7f}, {2, 0.6f}}), 0.45f, 0.f, 0.f});
  // Beats count from 0, so these are the second and fourth of the bar, between the two kicks.
  s.parts.push_back({Snap, Beat(8, {{1, 0.7f}, {3, 0.7f}}), 0.35f, 0.15f, 0.3f});
  s.parts.push_back(
      {Hat, Beat(8, {{0.5, 0.6f}, {1.5, 0.5f}, {2.5, 0.6f}, {3.5, 0.5f}}), 0.3f, -0.3f, 0.05f});
  s.roomSize = 0.6f;
  return s;
}

eng::WavData Render(const Song& song) {
  const double secondsPerBeat = 60.0 / song.bpm;
  // The exact period of the loop: 32 beats at 100 bpm give 19.2 s. The buffers that are mixed have
  // this length.
  const size_t loop = Frames(song.bars * 4 * secondsPerBeat, R);
  Stereo dry(loop), send(loop);
  for (const Part& part : song.parts) {
    if (part.gain <= 0) continue;
    Mono m(loop, 0.f);
    for (const Note& n : part.notes)
      part.play(m, n.beat * secondsPerBeat, MidiToHz(n.midi), n.beats * secondsPerBeat, n.velocity);
    // Must come before the mixing: notes that ring past the loop have made the buffer longer, and
    // their tails belong at its start.
    FoldTail(m, loop);
    dry.Add(m, 0, part.gain, part.pan);
    // Panned like the dry signal but kept apart, because only this copy goes through the reverb.
    if (part.reverb > 0) send.Add(m, 0, part.gain * part.reverb, part.pan);
  }
  // The reverb runs over the loop twice; the second pass carries the first's tail.
  Reverb reverb(R, song.roomSize, 0.5f, 1.f);
  // The same send signal is laid out twice in a row. In the first pass the reverb starts out
  // empty, so its opening lacks the tail of the loop's end.
  Stereo twice(loop * 2);
  Mono l2(loop * 2), r2(loop * 2);
  for (size_t i = 0; i < loop * 2; ++i) {
    l2[i] = send.left[i % loop];
    r2[i] = send.right[i % loop];
  }
  reverb.Process(l2, r2, twice, song.reverbWet);
  for (size_t i = 0; i < loop; ++i) {
    // Only the second period is used. Its opening already holds the tail from the end of the
    // first, just as when the loop repeats.
    dry.left[i] += twice.left[loop + i];
    dry.right[i] += twice.right[loop + i];
  }
  eng::WavData out;
  out.channels = 2;
  out.frequency = R;
  out.samples = Interleave(dry);
  return out;
}

}  // namespace

// Renders the whole song on each call and stores nothing here, so a caller that needs the result
// again should keep it.
eng::WavData RenderMusic(std::string_view name) {
  if (name == sounds::kMusicForest) return Render(Forest());
  if (name == sounds::kMusicDesert) return Render(Desert());
  if (name == sounds::kMusicWinter) return Render(Winter());
  if (name == sounds::kMusicMenu) return Render(Menu());
  // An unknown name gives a valid format with no samples, so callers can tell it by the empty
  // sample list.
  return {.channels = 2, .frequency = R, .samples = {}};
}

}  // namespace golf::recipes
