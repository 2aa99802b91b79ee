#pragma once
// Particle effects: a main module (duration, looping, start values, gravity), an
// emission module (rate over time and bursts) and a shape module, simulated every
// frame and drawn as camera-facing soft quads. Play, Stop, Clear; a finished
// system (not looping, all particles gone) can destroy its object (stopAction).

#include <random>
#include <vector>

#include "platform/render/renderer.h"

namespace eng {

// A constant or a random value between two constants.
struct MinMaxCurve {
  float constantMin = 0;
  float constantMax = 0;
  MinMaxCurve() = default;
  MinMaxCurve(float v) : constantMin(v), constantMax(v) {}  // NOLINT: a constant reads as one
  MinMaxCurve(float lo, float hi) : constantMin(lo), constantMax(hi) {}
  float constant() const { return constantMax; }
  void SetConstant(float v) { constantMin = constantMax = v; }
  bool operator==(const MinMaxCurve&) const = default;
};

struct MinMaxGradient {
  Color colorMin = Color::White();
  Color colorMax = Color::White();
  MinMaxGradient() = default;
  MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}  // NOLINT
  MinMaxGradient(const Color& a, const Color& b) : colorMin(a), colorMax(b) {}
  Color color() const { return colorMax; }
  bool operator==(const MinMaxGradient&) const = default;
};

enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 1, Cone = 4, Box = 5, Circle = 10 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 5.f;
    bool loop = true;
    MinMaxCurve startDelay = 0.f;
    MinMaxCurve startLifetime = 5.f;
    MinMaxCurve startSpeed = 5.f;
    MinMaxCurve startSize = 1.f;
    MinMaxCurve startRotation = 0.f;  // degrees
    MinMaxGradient startColor;
    float gravityModifier = 0.f;  // times 9.81 downwards
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  };
  struct Burst {
    float time = 0.f;
    int count = 30;
    int cycleCount = 1;  // 0: every repeatInterval forever
    float repeatInterval = 0.01f;
    float probability = 1.f;
    bool operator==(const Burst&) const = default;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10.f;
    std::vector<Burst> bursts;
    int burstCount() const { return int(bursts.size()); }
    void SetBursts(std::vector<Burst> b) { bursts = std::move(b); }
  };
  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.f;
    float angle = 25.f;   // cone half angle, degrees
    Vec3 scale{1, 1, 1};  // box size
    float randomDirectionAmount = 0.f;
  };
  // Multiplies the colour and size over each particle's life.
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Color start = Color::White();
    Color end = Color(1, 1, 1, 0);
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    float start = 1.f;
    float end = 0.f;
  };

  ParticleSystem() { castShadows = false; }

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  uint32_t randomSeed = 0;  // 0: seeded from the object

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Playing: started and not stopped, including the wind-down of a finished
  // non-looping cycle while its particles live.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emittingNow_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  float time() const { return time_; }

  // Advances by t seconds (tests, pre-warming).
  void Simulate(float t);

  void OnEnable() override;
  void Update() override;
  void Collect(RenderCollector& out) override;

  // Template and probe helpers.
  void PlayMethod() { Play(); }
  void StopMethod() { Stop(); }

 protected:
  const char* defaultShader() const override { return "Particles"; }

 private:
  struct Particle {
    Vec3 position;  // in simulation space
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
    float rotation;
    Color color;
  };
  void Step(float dt);
  void Spawn(int count);
  float Range(const MinMaxCurve& c);
  void Finish();

  std::vector<Particle> particles_;
  std::mt19937 rng_;
  bool seeded_ = false;
  bool playing_ = false;
  bool emittingNow_ = false;
  float time_ = 0.f;  // time within the current cycle, after the delay
  float delayLeft_ = 0.f;
  float emitAccumulator_ = 0.f;
  std::vector<int> burstFired_;
  bool finishedHandled_ = false;
  bool autoPlayPending_ = false;
  MeshData mesh_;
};

}  // namespace eng
