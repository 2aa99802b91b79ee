/*
 * Serves finished sound clips by name, so that callers asking for the same name share one clip.
 * Get checks the name against the catalogue, then looks in the map of clips the bank holds. A
 * missing effect or loop is read or made on the calling thread, while a missing piece of music
 * comes back pending and is made by the worker once it is asked to load. Both paths go through
 * LoadOrMake, which prefers a cached file whose shape fits the catalogue and otherwise renders,
 * levels and stores a new one.
 */
#include "audio/sound_bank.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "audio/sound_names.h"
#include "audio/sound_recipes.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/synth.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"

namespace golf {

namespace fs = std::filesystem;
using Kind = SoundSpec::Kind;

namespace {

// Makes music on one background thread, in request order.
class Worker {
 public:
  // The lock must be released before join, because Run needs the mutex to see quit_ and return. A
  // job already running is finished first; at most one job still queued gets run, and the rest are
  // dropped.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Push(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // The thread starts with the first job, so a run that never loads music has none. Run blocks
    // on the mutex until Push lets go of it.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    // An empty queue isn't enough: Run takes a job off the queue before running it, so busy_
    // covers the job in progress.
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // quitting with nothing queued
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      // Jobs run unlocked, so Push can queue more work during a long render.
      lock.unlock();
      job();
      lock.lock();
      busy_ = false;
      idle_.notify_all();
      if (quit_) {
        jobs_.clear();
        idle_.notify_all();
        return;
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  bool busy_ = false;
  bool quit_ = false;
};

struct Bank {
  std::mutex mutex;
  std::map<std::string, eng::AudioClipPtr, std::less<>> clips;
  bool cache = true;
  Worker worker;  // last: joined first on exit
};
// Built on first use, so look-ups work whatever order global objects are initialised in.
Bank& B() {
  static Bank b;
  return b;
}

// Answer template look-ups by clip name.
[[maybe_unused]] const bool registered = [] {
  eng::AudioClips::AddProvider([](std::string_view name) -> eng::AudioClipPtr {
    // Spec is asked first because Get logs an error for unknown names, and here a miss is an
    // ordinary answer.
    return SoundBank::Spec(name) ? SoundBank::Get(name) : nullptr;
  });
  return true;
}();

void Finish(eng::WavData& d, const SoundSpec& spec) {
  if (d.samples.empty()) return;
  // One-shots start and end in silence; loops must not be touched at their seam.
  if (spec.kind == Kind::Effect) eng::synth::FadeEdges(d.samples, d.frequency, 0.0005, 0.01);
  // Samples of all channels are counted together: 96000 samples in 2 channels at 48000 Hz are
  // 48000 frames, or 1 second.
  const double seconds = double(d.samples.size() / size_t(d.channels)) / d.frequency;
  eng::synth::Normalize(d.samples, d.channels, d.frequency, spec.loudnessDb, SoundBank::kPeakDb,
                        spec.Window(seconds));
}

// With version 2, "music_forest" becomes music_forest-v2.wav, so files of another version are
// never opened.
fs::path CacheFile(std::string_view name) {
  return SoundBank::CacheDirectory() /
         (std::string(name) + "-v" + std::to_string(SoundBank::kVersion) + ".wav");
}

void MakeMusic(eng::AudioClipPtr clip, bool useCache) {
  eng::WavData d = SoundBank::LoadOrMake(clip->name(), useCache);
  if (d.samples.empty()) {
    clip->MarkFailed("nothing was made");
    return;
  }
  clip->SetData(d.channels, d.frequency, std::move(d.samples));
  // Making or reading a piece leaves large freed blocks on this thread's heap.
  d = {};
  eng::ReleaseFreeMemory();
}

}  // namespace

const std::vector<SoundSpec>& SoundBank::Catalogue() {
  static const std::vector<SoundSpec> specs = {
      {sounds::kFall, Kind::Effect, 0.5, 1.5, -15.f},
      {sounds::kWall, Kind::Effect, 0.1, 0.6, -15.f},
      {sounds::kObstacle, Kind::Effect, 0.2, 0.8, -15.f},
      {sounds::kHit, Kind::Effect, 0.1, 0.5, -14.f},
      {sounds::kPot, Kind::Effect, 1.0, 2.5, -15.f},
      {sounds::kWin, Kind::Effect, 1.0, 3.0, -15.f},
      {sounds::kOutOfShots, Kind::Effect, 0.5, 1.5, -15.f},
      {sounds::kLose, Kind::Effect, 1.0, 3.0, -15.f},
      {sounds::kEndGame, Kind::Effect, 1.5, 4.0, -15.f},
      {sounds::kClick, Kind::Effect, 0.02, 0.2, -18.f},
      {sounds::kPurchase, Kind::Effect, 0.5, 2.0, -15.f},
      {sounds::kCoin, Kind::Effect, 0.5, 1.5, -16.f},
      {sounds::kCoinSingle, Kind::Effect, 0.2, 1.0, -16.f},
      {sounds::kPop, Kind::Effect, 0.05, 0.4, -16.f},
      {sounds::kThud, Kind::Effect, 0.15, 0.8, -15.f},
      {sounds::kStretch, Kind::Effect, 0.2, 0.8, -18.f},
      {sounds::kSmallClick, Kind::Effect, 0.02, 0.2, -19.f},
      {sounds::kBigClick, Kind::Effect, 0.05, 0.3, -16.f},
      {sounds::kCancel, Kind::Effect, 0.1, 0.5, -17.f},
      {sounds::kRollGround, Kind::Loop, 1.0, 4.0, -18.f, 0},
      {sounds::kRollWood, Kind::Loop, 1.0, 4.0, -18.f, 0},
      {sounds::kRollPipe, Kind::Loop, 1.0, 4.0, -18.f, 0},
      {sounds::kFirework, Kind::Loop, 2.0, 8.0, -17.f},
      {sounds::kMusicForest, Kind::Music, 12.0, 60.0, -20.f, 0},
      {sounds::kMusicDesert, Kind::Music, 12.0, 60.0, -20.f, 0},
      {sounds::kMusicWinter, Kind::Music, 12.0, 60.0, -20.f, 0},
      {sounds::kMusicMenu, Kind::Music, 12.0, 60.0, -20.f, 0},
  };
  return specs;
}

// The pointer stays valid until exit, since the table is static and never changes.
const SoundSpec* SoundBank::Spec(std::string_view name) {
  for (const SoundSpec& s : Catalogue())
    if (name == s.name) return &s;
  return nullptr;
}

eng::WavData SoundBank::Render(std::string_view name) {
  const SoundSpec* spec = Spec(name);
  if (!spec) return {};
  // Loops come from RenderEffect too; only music has its own renderer.
  eng::WavData d =
      spec->kind == Kind::Music ? recipes::RenderMusic(name) : recipes::RenderEffect(name);
  Finish(d, *spec);
  return d;
}

eng::AudioClipPtr SoundBank::Get(std::string_view name) {
  const SoundSpec* spec = Spec(name);
  if (!spec) {
    eng::Log::Error("audio", "the game has no clip named '", name, "'");
    return nullptr;
  }
  Bank& b = B();
  std::unique_lock lock(b.mutex);
  if (auto it = b.clips.find(name); it != b.clips.end()) return it->second;
  if (spec->kind == Kind::Music) {
    // Made when first played (or preloaded), on the background thread.
    auto clip = eng::AudioClip::CreatePending(std::string(name), [](eng::AudioClipPtr c) {
      // This takes the bank's mutex, which isn't recursive, so it must not run while Get still
      // holds the lock. The cache setting is read when loading starts, not when the clip was
      // created.
      Bank& bank = B();
      bool cache;
      {
        std::lock_guard l(bank.mutex);
        cache = bank.cache;
      }
      bank.worker.Push([c, cache] { MakeMusic(c, cache); });
    });
    b.clips.emplace(std::string(name), clip);
    return clip;
  }
  const bool cache = b.cache;
  lock.unlock();  // effects are quick, but not worth holding others up for
  eng::WavData d = LoadOrMake(name, cache);
  auto clip =
      eng::AudioClip::Create(std::string(name), d.channels, d.frequency, std::move(d.samples));
  lock.lock();
  // Two threads may make the same effect while the lock is released. emplace keeps the first clip
  // stored, and both callers get that one.
  return b.clips.emplace(std::string(name), clip).first->second;
}

fs::path SoundBank::CacheDirectory() { return eng::Application::cachePath() / "audio"; }

// Clips already in the map stay as they are; the setting counts for later loads.
void SoundBank::SetCacheEnabled(bool enabled) {
  std::lock_guard lock(B().mutex);
  B().cache = enabled;
}

eng::WavData SoundBank::LoadOrMake(std::string_view name, bool useCache) {
  const fs::path file = CacheFile(name);
  if (useCache) {
    std::error_code ec;
    // With an error code, exists doesn't throw; a failed check counts as no file, and the sound is
    // made.
    if (fs::exists(file, ec)) {
      const SoundSpec* spec = Spec(name);
      auto wav = eng::ReadWav(file);
      if (wav && spec && !wav->samples.empty()) {
        const int channels = spec->kind == Kind::Music ? 2 : 1;
        const double seconds = double(wav->samples.size() / size_t(wav->channels)) / wav->frequency;
        // A stereo music file of 960000 samples at 48000 Hz lasts 10 seconds, below the 12 second
        // minimum, so it is made again and overwritten.
        if (wav->channels == channels && seconds >= spec->minSeconds && seconds <= spec->maxSeconds)
          return std::move(*wav);
      }
      eng::Log::Warning("audio", "cached sound ", file.string(), " is unusable; making it again");
    }
  }
  eng::WavData d = Render(name);
  // What is stored has been through Finish already, so a cached clip is used without levelling it
  // again.
  if (useCache && !d.samples.empty())
    eng::WriteWav(file, d.samples, d.channels, d.frequency, eng::WavFormat::Float32);
  return d;
}

void SoundBank::Preload(std::string_view name) {
  // For effects and loops, Get has already done the work; for music, this is what gets the pending
  // clip made.
  if (eng::AudioClipPtr clip = Get(name)) clip->LoadAudioData();
}

// Counts only jobs already pushed: a music clip that nobody has played or preloaded isn't waited
// for.
void SoundBank::WaitForBackgroundWork() { B().worker.Wait(); }

}  // namespace golf
