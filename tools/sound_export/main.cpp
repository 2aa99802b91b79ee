// Renders every clip the game makes to WAV files (16-bit) for listening, and
// prints each one's length, peak and loudness.
//
//   sound_export OUT_DIR [clip names...]

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "platform/audio/synth.h"
#include "platform/audio/wav_file.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: %s OUT_DIR [clip names...]\nclips:", argv[0]);
    for (const golf::SoundSpec& s : golf::SoundBank::Catalogue())
      std::fprintf(stderr, " %s", s.name);
    std::fprintf(stderr, "\n");
    return argc < 2 ? 2 : 0;
  }
  const std::filesystem::path dir = argv[1];
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i) names.emplace_back(argv[i]);
  if (names.empty())
    for (const golf::SoundSpec& s : golf::SoundBank::Catalogue()) names.emplace_back(s.name);

  // Loudness: RMS of the loudest 100 ms for one-shots and fireworks, of the whole
  // clip for steady loops and music (what each is balanced by).
  std::printf("%-14s %3s %8s %9s %9s %10s %8s\n", "clip", "ch", "seconds", "peak dB", "RMS dB",
              "loudness", "target");
  int failures = 0;
  for (const std::string& name : names) {
    if (!golf::SoundBank::Spec(name)) {
      std::fprintf(stderr, "unknown clip '%s'\n", name.c_str());
      ++failures;
      continue;
    }
    const golf::SoundSpec& spec = *golf::SoundBank::Spec(name);
    const eng::WavData d = golf::SoundBank::Render(name);
    const double seconds = double(d.samples.size() / size_t(d.channels)) / d.frequency;
    const auto l = eng::synth::Measure(d.samples, d.channels, d.frequency, spec.Window(seconds));
    std::printf("%-14s %3d %8.3f %9.2f %9.2f %10.2f %8.1f\n", name.c_str(), d.channels, l.seconds,
                eng::synth::GainToDb(l.peak), eng::synth::GainToDb(l.rms),
                eng::synth::GainToDb(l.loudness), spec.loudnessDb);
    if (!eng::WriteWav(dir / (name + ".wav"), d.samples, d.channels, d.frequency,
                       eng::WavFormat::Pcm16))
      ++failures;
  }
  return failures ? 1 : 0;
}
