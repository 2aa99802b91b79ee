/*
 * Simulates particles on the CPU and turns them into one mesh of camera-facing quads. Update
 * passes the frame time to Simulate, which cuts it into short calls of Step; Step ages and moves
 * the particles, then emits new ones through Spawn. Play, Stop and Emit only change the state or
 * the particle list that Step works on, and Finish carries out the stop action once nothing is
 * left alive. Collect reads the same list to build the mesh. The end of the file makes the
 * settings available to the reflection system as named JSON fields.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/render/ribbon.h"

namespace eng {

// Equal bounds return early without drawing from rng_, so making a value random or constant shifts
// the random sequence for everything after it. The bounds may come in either order, but
// uniform_real_distribution needs the lower one first.
float ParticleSystem::Range(const MinMaxCurve& c) {
  if (c.constantMin == c.constantMax) return c.constantMax;
  std::uniform_real_distribution<float> d(std::min(c.constantMin, c.constantMax),
                                          std::max(c.constantMin, c.constantMax));
  return d(rng_);
}

// Starts a new cycle only if the system is not playing; a call on a playing one leaves its time
// and bursts alone but still reaches the children. Particles left over from an earlier run stay
// alive.
void ParticleSystem::Play(bool withChildren) {
  if (!seeded_) {
    // Seeded once per system, so a replay continues the random sequence instead of repeating it,
    // and a randomSeed set after this point has no effect. With 0 the instance id is multiplied by
    // a large odd constant, which spreads neighbouring ids apart.
    rng_.seed(randomSeed ? randomSeed : uint32_t(instanceId() * 2654435761u));
    seeded_ = true;
  }
  if (!playing_) {
    playing_ = true;
    emittingNow_ = true;
    time_ = 0.f;
    delayLeft_ = Range(main.startDelay);
    emitAccumulator_ = 0.f;
    burstFired_.assign(emission.bursts.size(), 0);
    finishedHandled_ = false;
  }
  // The children are called with false because the list gathered here is already meant to cover
  // the whole hierarchy; passing true would visit nested systems repeatedly.
  if (withChildren)
    for (ParticleSystem* child : gameObject().GetComponentsInChildren<ParticleSystem>())
      if (child != this) child->Play(false);
}

// With StopEmitting the live particles keep moving and ageing in Step, and the stop action waits
// until the last one dies. Time is not kept for a resume: the next Play starts from zero.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  playing_ = false;
  emittingNow_ = false;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
  if (withChildren)
    for (ParticleSystem* child : gameObject().GetComponentsInChildren<ParticleSystem>())
      if (child != this) child->Stop(false, behavior);
}

// Removes the particles but leaves the playing state alone, so a playing system goes on emitting.
void ParticleSystem::Clear(bool withChildren) {
  particles_.clear();
  if (withChildren)
    for (ParticleSystem* child : gameObject().GetComponentsInChildren<ParticleSystem>())
      if (child != this) child->Clear(false);
}

// Works without Play, since Step moves particles whether or not the system is playing. It
// therefore has to seed the generator itself. The maxParticles limit still applies.
void ParticleSystem::Emit(int count) {
  if (!seeded_) {
    rng_.seed(randomSeed ? randomSeed : uint32_t(instanceId() * 2654435761u));
    seeded_ = true;
  }
  Spawn(count);
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  // Decided at the first step, so code that adds the system can still configure it.
  autoPlayPending_ = true;
}

void ParticleSystem::Update() {
  const float dt = main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  Simulate(dt);
}

void ParticleSystem::Simulate(float t) {
  // Play(false) leaves the children out, as each system has its own pending flag and its own
  // playOnAwake. If code has already called Play, this call changes nothing.
  if (autoPlayPending_) {
    autoPlayPending_ = false;
    if (main.playOnAwake) Play(false);
  }
  float left = std::max(0.f, t) * std::max(0.f, main.simulationSpeed);
  // Long steps are cut so bursts and rate emission keep their timing.
  while (left > 0.f) {
    // At most 0.05 s per step: 0.12 s runs as 0.05, 0.05 and 0.02. A negative t or speed gives no
    // step at all.
    const float dt = std::min(left, 0.05f);
    Step(dt);
    left -= dt;
  }
  // The loop above does nothing for t = 0, yet a zero-length step still fires bursts that are
  // already due and checks whether the system has finished.
  if (t == 0.f) Step(0.f);
}

// Adds up to count particles. Those beyond maxParticles are dropped, not postponed, and a negative
// count adds none. Positions and directions are chosen in the object's space, where +Z is forward,
// and converted afterwards if the simulation runs in world space.
void ParticleSystem::Spawn(int count) {
  const Mat4& m = transform().localToWorldMatrix();
  const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
  std::uniform_real_distribution<float> u01(0.f, 1.f);
  auto unitSphere = [&] {
    // A uniform z with a uniform angle spreads points evenly over the sphere's surface; choosing
    // two uniform angles would crowd them at the poles.
    const float z = u01(rng_) * 2.f - 1.f, a = u01(rng_) * 6.2831853f;
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return Vec3(r * std::cos(a), r * std::sin(a), z);
  };
  for (int i = 0; i < count && int(particles_.size()) < std::max(0, main.maxParticles); ++i) {
    Vec3 pos(0), dir(0, 0, 1);
    if (shape.enabled) {
      switch (shape.shapeType) {
        case ParticleSystemShapeType::Sphere:
          dir = unitSphere();
          // The cube root fills the volume evenly. Half the radius encloses 1/8 of the volume, and
          // cbrt(1/8) = 0.5 puts just 1/8 of the particles there.
          pos = dir * shape.radius * std::cbrt(u01(rng_));
          break;
        case ParticleSystemShapeType::Hemisphere:
          dir = unitSphere();
          // Folds the lower half of the sphere onto the +Z side.
          dir.z = std::fabs(dir.z);
          pos = dir * shape.radius * std::cbrt(u01(rng_));
          break;
        case ParticleSystemShapeType::Cone: {
          // The square root does for a disc's area what the cube root does for a ball: a quarter
          // of the points fall within half the radius.
          const float a = u01(rng_) * 6.2831853f, r = std::sqrt(u01(rng_));
          const Vec2 disc{std::cos(a) * r, std::sin(a) * r};
          pos = Vec3(disc * shape.radius, 0);
          // The tilt grows with the distance from the axis: a particle at the centre flies
          // straight along +Z, one on the rim leaves at the full angle. At 25 degrees spread is
          // about 0.47. The clamp stops short of 90, where the tangent has no finite value.
          const float spread = std::tan(std::clamp(shape.angle, 0.f, 89.f) * kDeg2Rad);
          dir = Normalized(Vec3(disc * spread, 1.f));
          break;
        }
        case ParticleSystemShapeType::Box:
          // Subtracting 0.5 centres the box on the object, so a scale of 2 spans -1 to 1.
          pos = (Vec3(u01(rng_), u01(rng_), u01(rng_)) - 0.5f) * shape.scale;
          dir = {0, 0, 1};
          break;
        case ParticleSystemShapeType::Circle: {
          const float a = u01(rng_) * 6.2831853f, r = std::sqrt(u01(rng_));
          dir = {std::cos(a), std::sin(a), 0};
          pos = dir * r * shape.radius;
          break;
        }
      }
      // Blends from the shape's own direction at 0 to a fully random one at 1. At 0 or below no
      // random numbers are used.
      if (shape.randomDirectionAmount > 0)
        dir = Normalized(glm::mix(dir, unitSphere(), Clamp01(shape.randomDirectionAmount)));
    }
    Particle p;
    const float speed = Range(main.startSpeed);
    p.position = world ? Vec3(m * Vec4(pos, 1)) : pos;
    // w = 0 leaves out the object's translation, and normalizing removes its scale, so startSpeed
    // is in world units per second in world space.
    p.velocity = (world ? Normalized(Vec3(m * Vec4(dir, 0))) : dir) * speed;
    p.age = 0.f;
    // The floor keeps the division by lifetime in Collect valid.
    p.lifetime = std::max(1e-3f, Range(main.startLifetime));
    p.size = Range(main.startSize);
    p.rotation = Range(main.startRotation);
    // One random number serves all channels, so the colour lies on the line between the two ends.
    // It is drawn even if both ends are equal.
    p.color = Lerp(main.startColor.colorMin, main.startColor.colorMax, u01(rng_));
    particles_.push_back(p);
  }
}

void ParticleSystem::Step(float dt) {
  // Age and move what is alive. Gravity pulls along world down; in local space
  // that is the object's down.
  Vec3 g = Vec3(0, -9.81f * main.gravityModifier, 0);
  // Collect turns local positions by the object's matrix, so world down is first brought into the
  // object's frame; the particles then fall towards world down however the object is rotated.
  if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
    g = transform().InverseTransformDirection(g);
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity is updated before position, so each move already uses the new speed. Particles
    // spawned further down first move in the next step.
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  // Removing at age >= lifetime keeps the age / lifetime ratio in Collect below 1.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (playing_ && emittingNow_) {
    // The delay runs once per Play, not once per loop. Only the part of the step after its end
    // counts: with 0.02 s left and a step of 0.05 s, emission gets 0.03 s.
    if (delayLeft_ > 0.f) {
      delayLeft_ -= dt;
      if (delayLeft_ > 0.f) return;
      dt = -delayLeft_;
    }
    const float duration = std::max(1e-3f, main.duration);
    time_ += dt;
    if (emission.enabled) {
      // The fraction of a particle is carried over. At a rate of 10 and steps of 0.05 s each step
      // adds 0.5, so every second step spawns one; without the carry none would ever appear.
      emitAccumulator_ += Range(emission.rateOverTime) * dt;
      const int n = int(emitAccumulator_);
      emitAccumulator_ -= float(n);
      Spawn(n);
      std::uniform_real_distribution<float> u01(0.f, 1.f);
      for (size_t b = 0; b < emission.bursts.size(); ++b) {
        const Burst& burst = emission.bursts[b];
        // Bursts may have been added since Play sized this list.
        if (burstFired_.size() <= b) burstFired_.resize(b + 1, 0);
        // With cycleCount 0 and an interval of 0 the loop below would never move past the current
        // time; the floor makes it end.
        const float interval = std::max(0.01f, burst.repeatInterval);
        // Catches up on all repeats that are due, so a 0.05 s step can fire several at a short
        // interval. The next time comes from the count, not from a running sum: time 1, interval
        // 0.5 and two fired gives 2. Repeats at or after the end of the cycle are skipped.
        while (burst.cycleCount == 0 || burstFired_[b] < burst.cycleCount) {
          const float at = burst.time + float(burstFired_[b]) * interval;
          if (at > time_ || at >= duration) break;
          if (u01(rng_) <= burst.probability) Spawn(burst.count);
          // Counted even if the probability roll failed, so a missed burst is not rolled again in
          // the next step.
          ++burstFired_[b];
        }
      }
    }
    if (time_ >= duration) {
      if (main.loop) {
        // The overshoot is kept so loops do not drift: with a duration of 5, a time of 5.02
        // becomes 0.02. Bursts that this already covers fire in the next step.
        time_ = std::fmod(time_, duration);
        std::fill(burstFired_.begin(), burstFired_.end(), 0);
      } else {
        emittingNow_ = false;
      }
    }
  }
  // A finished non-looping cycle counts as playing until its last particle dies.
  if (playing_ && !emittingNow_ && particles_.empty()) playing_ = false;
  if (!playing_ && particles_.empty()) Finish();
}

// Reached in every step while the system is idle and empty, so finishedHandled_ lets the stop
// action run once. Only Play sets it back.
void ParticleSystem::Finish() {
  if (finishedHandled_) return;
  finishedHandled_ = true;
  if (!seeded_) return;  // never played
  switch (main.stopAction) {
    case ParticleSystemStopAction::Destroy:
      Destroy(&gameObject());
      break;
    case ParticleSystemStopAction::Disable:
      gameObject().SetActive(false);
      break;
    case ParticleSystemStopAction::None:
      break;
  }
}

// Rebuilds the mesh in world space on each call, because the quads must face the camera of this
// collector. An empty system adds no item.
void ParticleSystem::Collect(RenderCollector& out) {
  if (particles_.empty()) return;
  const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
  const Mat4& m = transform().localToWorldMatrix();
  // In local space particle size follows the object's x scale alone, held above zero; in world
  // space the object's scale does not affect it.
  const float scale = world ? 1.f : std::max({transform().lossyScale().x, 1e-4f});
  ClearMesh(mesh_);
  Vec3 centre(0);
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    Color c = p.color;
    float size = p.size * scale;
    if (colorOverLifetime.enabled) {
      const Color k = Lerp(colorOverLifetime.start, colorOverLifetime.end, t);
      c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    if (sizeOverLifetime.enabled)
      size *= LerpUnclamped(sizeOverLifetime.start, sizeOverLifetime.end, t);
    const Vec3 pos = world ? p.position : Vec3(m * Vec4(p.position, 1));
    centre += pos;
    const float a = p.rotation * kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
    // Right and up are the camera's axes turned by the particle's rotation in the screen plane,
    // each half a size long. At 90 degrees right becomes the camera's up, and up becomes its left.
    const Vec3 r = (out.cameraRight * ca + out.cameraUp * sa) * (size * 0.5f);
    const Vec3 u = (out.cameraUp * ca - out.cameraRight * sa) * (size * 0.5f);
    AppendQuad(mesh_, pos, r, u, c);
  }
  // The average position stands for the whole system in the draw item; the early return above
  // rules out a division by zero.
  centre /= float(particles_.size());
  const Material& mat = MaterialOrDefault(0);
  DrawItem d = WorldSpaceItem(mesh_, mat, *this, out, centre, sortingOrder);
  // Without a texture of its own the material gets the soft one for this draw item; the material
  // itself is not changed.
  if (!mat.mainTexture()) d.texture = Texture::Get("builtin/soft").get();
  out.items.push_back(d);
}

// ---- template fields ----------------------------------------------------------

template <>
struct FieldCodec<MinMaxCurve> {
  static constexpr bool kIsReference = false;
  static Json Write(const MinMaxCurve& v, const RefContext*) {
    // Equal bounds are written as a plain number, which Read turns back into the same pair.
    if (v.constantMin == v.constantMax) return v.constantMax;
    return Json::array({v.constantMin, v.constantMax});
  }
  static void Read(const Json& j, MinMaxCurve& v, const RefContext*) {
    if (j.is_number())
      v = MinMaxCurve(j.get<float>());
    else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
      v = MinMaxCurve(j[0].get<float>(), j[1].get<float>());
    else
      throw FieldError("expected a number or [min, max]", j);
  }
};

template <>
struct FieldCodec<MinMaxGradient> {
  static constexpr bool kIsReference = false;
  static Json Write(const MinMaxGradient& v, const RefContext* c) {
    if (v.colorMin == v.colorMax) return FieldCodec<Color>::Write(v.colorMax, c);
    return Json::array(
        {FieldCodec<Color>::Write(v.colorMin, c), FieldCodec<Color>::Write(v.colorMax, c)});
  }
  static void Read(const Json& j, MinMaxGradient& v, const RefContext* c) {
    // Two colours are an array of two colour values; anything else is one colour.
    if (j.is_array() && j.size() == 2 && !j[0].is_number()) {
      Color a, b;
      FieldCodec<Color>::Read(j[0], a, c);
      FieldCodec<Color>::Read(j[1], b, c);
      v = MinMaxGradient(a, b);
    } else {
      Color a;
      FieldCodec<Color>::Read(j, a, c);
      v = MinMaxGradient(a);
    }
  }
};

template <>
struct FieldCodec<ParticleSystem::Burst> {
  static constexpr bool kIsReference = false;
  static Json Write(const ParticleSystem::Burst& b, const RefContext*) {
    return {{"time", b.time},
            {"count", b.count},
            {"cycleCount", b.cycleCount},
            {"repeatInterval", b.repeatInterval},
            {"probability", b.probability}};
  }
  static void Read(const Json& j, ParticleSystem::Burst& b, const RefContext*) {
    if (!j.is_object()) throw FieldError("expected a burst object", j);
    // Missing keys get the defaults of the Burst struct, not the values b had before: {"count": 5}
    // is a single burst of 5 at time 0.
    b.time = j.value("time", 0.f);
    b.count = j.value("count", 30);
    b.cycleCount = j.value("cycleCount", 1);
    b.repeatInterval = j.value("repeatInterval", 0.01f);
    b.probability = j.value("probability", 1.f);
  }
};

namespace {

// Runs during static initialization. It must stay above g_ps, as objects within one file are
// initialized in order and the names are then in place when the type is registered.
const bool g_names = [] {
  EnumNames<ParticleSystemStopAction>::names = {{ParticleSystemStopAction::None, "None"},
                                                {ParticleSystemStopAction::Disable, "Disable"},
                                                {ParticleSystemStopAction::Destroy, "Destroy"}};
  EnumNames<ParticleSystemSimulationSpace>::names = {
      {ParticleSystemSimulationSpace::Local, "Local"},
      {ParticleSystemSimulationSpace::World, "World"}};
  EnumNames<ParticleSystemShapeType>::names = {{ParticleSystemShapeType::Sphere, "Sphere"},
                                               {ParticleSystemShapeType::Hemisphere, "Hemisphere"},
                                               {ParticleSystemShapeType::Cone, "Cone"},
                                               {ParticleSystemShapeType::Box, "Box"},
                                               {ParticleSystemShapeType::Circle, "Circle"}};
  return true;
}();

// Module values are fields with dotted names ("main.startLifetime").
template <class F>
void ModuleField(TypeBuilder<ParticleSystem>& t, std::string name, F getter) {
  using V = std::decay_t<decltype(getter(std::declval<ParticleSystem&>()))>;
  // The field goes straight into the registry's entry, so the type must already be there; that is
  // why this is called from inside the registration of ParticleSystem. The cast is needed because
  // Find returns a const entry.
  TypeInfo& info = const_cast<TypeInfo&>(*TypeRegistry::Find(typeid(ParticleSystem)));
  FieldInfo f;
  f.name = std::move(name);
  f.get = [getter](const Component& c, const RefContext* ctx) {
    // The getter takes a mutable system so that reading and writing can share it; Write takes the
    // value as const.
    auto& ps = const_cast<ParticleSystem&>(static_cast<const ParticleSystem&>(c));
    return FieldCodec<V>::Write(getter(ps), ctx);
  };
  f.set = [getter](Component& c, const Json& j, const RefContext* ctx) {
    FieldCodec<V>::Read(j, getter(static_cast<ParticleSystem&>(c)), ctx);
  };
  info.fields.push_back(std::move(f));
  (void)t;
}

TypeRegistration<ParticleSystem> g_ps("ParticleSystem", [](auto& t) {
  RendererFields(t);
  t.Field("randomSeed", &ParticleSystem::randomSeed);
  // The wrappers take no arguments. A pointer to Play or Stop would lose their default arguments.
  t.Method("Play", &ParticleSystem::PlayMethod);
  t.Method("Stop", &ParticleSystem::StopMethod);
  // Each getter is declared to return auto&, since a lambda returns a copy by default and set must
  // write into the component itself.
  ModuleField(
      t, "main.duration", [](ParticleSystem & p) -> auto& { return p.main.duration; });
  ModuleField(
      t, "main.loop", [](ParticleSystem & p) -> auto& { return p.main.loop; });
  ModuleField(
      t, "main.startDelay", [](ParticleSystem & p) -> auto& { return p.main.startDelay; });
  ModuleField(
      t, "main.startLifetime", [](ParticleSystem & p) -> auto& { return p.main.startLifetime; });
  ModuleField(
      t, "main.startSpeed", [](ParticleSystem & p) -> auto& { return p.main.startSpeed; });
  ModuleField(
      t, "main.startSize", [](ParticleSystem & p) -> auto& { return p.main.startSize; });
  ModuleField(
      t, "main.startRotation", [](ParticleSystem & p) -> auto& { return p.main.startRotation; });
  ModuleField(
      t, "main.startColor", [](ParticleSystem & p) -> auto& { return p.main.startColor; });
  ModuleField(
      t, "main.gravityModifier",
      [](ParticleSystem & p) -> auto& { return p.main.gravityModifier; });
  ModuleField(
      t, "main.simulationSpace",
      [](ParticleSystem & p) -> auto& { return p.main.simulationSpace; });
  ModuleField(
      t, "main.simulationSpeed",
      [](ParticleSystem & p) -> auto& { return p.main.simulationSpeed; });
  ModuleField(
      t, "main.playOnAwake", [](ParticleSystem & p) -> auto& { return p.main.playOnAwake; });
  ModuleField(
      t, "main.maxParticles", [](ParticleSystem & p) -> auto& { return p.main.maxParticles; });
  ModuleField(
      t, "main.stopAction", [](ParticleSystem & p) -> auto& { return p.main.stopAction; });
  ModuleField(
      t, "emission.enabled", [](ParticleSystem & p) -> auto& { return p.emission.enabled; });
  ModuleField(
      t, "emission.rateOverTime",
      [](ParticleSystem & p) -> auto& { return p.emission.rateOverTime; });
  ModuleField(
      t, "emission.bursts", [](ParticleSystem & p) -> auto& { return p.emission.bursts; });
  ModuleField(
      t, "shape.enabled", [](ParticleSystem & p) -> auto& { return p.shape.enabled; });
  ModuleField(
      t, "shape.shapeType", [](ParticleSystem & p) -> auto& { return p.shape.shapeType; });
  ModuleField(
      t, "shape.radius", [](ParticleSystem & p) -> auto& { return p.shape.radius; });
  ModuleField(
      t, "shape.angle", [](ParticleSystem & p) -> auto& { return p.shape.angle; });
  ModuleField(
      t, "shape.scale", [](ParticleSystem & p) -> auto& { return p.shape.scale; });
  ModuleField(
      t, "shape.randomDirectionAmount",
      [](ParticleSystem & p) -> auto& { return p.shape.randomDirectionAmount; });
  // The start and end values have no effect until enabled is true, which is not the default; the
  // same holds for sizeOverLifetime.
  ModuleField(
      t, "colorOverLifetime.enabled",
      [](ParticleSystem & p) -> auto& { return p.colorOverLifetime.enabled; });
  ModuleField(
      t, "colorOverLifetime.start",
      [](ParticleSystem & p) -> auto& { return p.colorOverLifetime.start; });
  ModuleField(
      t, "colorOverLifetime.end",
      [](ParticleSystem & p) -> auto& { return p.colorOverLifetime.end; });
  ModuleField(
      t, "sizeOverLifetime.enabled",
      [](ParticleSystem & p) -> auto& { return p.sizeOverLifetime.enabled; });
  ModuleField(
      t, "sizeOverLifetime.start",
      [](ParticleSystem & p) -> auto& { return p.sizeOverLifetime.start; });
  ModuleField(
      t, "sizeOverLifetime.end",
      [](ParticleSystem & p) -> auto& { return p.sizeOverLifetime.end; });
});

}  // namespace

}  // namespace eng
