// Physics step costs on a course of about 200 static boxes (floor tiles and
// walls) plus a 5,000-triangle mesh, with one rolling ball:
//   BM_CourseStep          one fixed step of the scene's world, as the frame loop runs it
//   BM_LocalWorldTenSteps  ten steps of a local scene holding copies of the course
// The *_Separate variants put every static collider into the world on its own
// (Physics::batchStaticColliders = false), the plain layout the goals compare with.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/mesh_data.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

using namespace eng;

namespace {

// The same course is stepped in two ways: through the engine's physics system on the active scene,
// and through a local scene with its own physics world. BuildCourse and AddBall set up the
// objects, one untimed step follows, and Strike restarts the ball from a fixed state. The batching
// flag is shared by the whole process, so each run sets it before creating colliders and puts it
// back to true at the end. Alongside the time, both report how far the ball rose above its resting
// height.
constexpr float kStep = 0.02f;

// A 50 x 50 grid of quads (5,000 triangles): a gentle bowl beside the tiles.
std::shared_ptr<MeshData> BowlMesh() {
  auto m = std::make_shared<MeshData>();
  const int n = 50;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      // Both coordinates run from -5 to 5, so the height is 0 in the middle and 0.05 * 50 = 2.5 at
      // the corners.
      float fx = x / float(n) * 10 - 5, fz = z / float(n) * 10 - 5;
      m->positions.push_back({fx, 0.05f * (fx * fx + fz * fz), fz});
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // A row holds 51 vertices, so cell x = 2, z = 1 starts at 53 and its quad uses 53, 54, 104
      // and 105.
      uint32_t i = uint32_t(z * (n + 1) + x);
      m->indices.insert(m->indices.end(), {i, i + uint32_t(n + 1), i + 1, i + 1,
                                           i + uint32_t(n + 1), i + uint32_t(n + 2)});
    }
  return m;
}

// 14 x 13 floor tiles of 1 x 1 and 18 wall pieces: 200 boxes; the bowl at x > 14.
void BuildCourse(Scene& s) {
  for (int x = 0; x < 14; ++x)
    for (int z = 0; z < 13; ++z) {
      GameObject* t = s.CreateGameObject("Tile");
      t->tag = "Ground";
      t->isStatic = true;
      // With a height of 0.2 centred at -0.1 the top lies at y = 0, so the ball of radius 0.1
      // rests at y = 0.1.
      t->transform().SetPosition({x + 0.5f, -0.1f, z + 0.5f});
      t->AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});
    }
  for (int i = 0; i < 18; ++i) {
    GameObject* w = s.CreateGameObject("Wall");
    w->tag = "Wall";
    w->isStatic = true;
    bool alongX = i < 9;
    // Pieces 0 to 8 run along x and 9 to 17 along z, odd ones on the far side and even ones on the
    // near side. Piece 10 has i % 9 = 1, so it stands at z = 2.25 on the near side, x = -0.05. The
    // inner faces line up with the edges of the floor.
    float at = (i % 9) * 1.5f + 0.75f;
    w->transform().SetPosition(alongX ? Vec3(at, 0.25f, (i % 2) ? 13.05f : -0.05f)
                                      : Vec3((i % 2) ? 14.05f : -0.05f, 0.25f, at));
    w->AddComponent<BoxCollider>()->SetSize(alongX ? Vec3(1.5f, 0.5f, 0.1f)
                                                   : Vec3(0.1f, 0.5f, 1.5f));
  }
  // The collider finds its mesh by name, so the mesh is added under that name first.
  MeshLibrary::Add("bench/bowl", BowlMesh());
  GameObject* bowl = s.CreateGameObject("Bowl");
  bowl->tag = "Ground";
  bowl->isStatic = true;
  bowl->transform().SetPosition({20, -0.2f, 6.5f});
  bowl->AddComponent<MeshCollider>()->SetMeshName("bench/bowl");
}

Rigidbody* AddBall(Scene& s, Vec3 at) {
  GameObject* b = s.CreateGameObject("Ball");
  b->transform().SetPosition(at);
  b->AddComponent<SphereCollider>()->SetRadius(0.1f);
  auto* rb = b->AddComponent<Rigidbody>();
  // Rolling at speed v takes a spin of v / 0.1, so a cap of 500 allows pure rolling up to 50 units
  // a second.
  rb->SetMaxAngularVelocity(500);
  rb->SetDrag(0.2f);
  rb->SetAngularDrag(0.2f);
  rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  return rb;
}

// Velocities are cleared before the impulse so that strikes do not add up and each run of the ball
// starts alike.
void Strike(Rigidbody* rb) {
  rb->SetPosition({2, 0.1f, 2});
  rb->SetRotation(Quat(1, 0, 0, 0));
  rb->SetVelocity(Vec3(0));
  rb->SetAngularVelocity(Vec3(0));
  rb->AddForce({3, 0, 2}, ForceMode::Impulse);
}

// Finds the system by a piece of its type name and returns null if none has it. CourseStep uses
// the result directly, so the name must keep containing "Physics".
EngineSystem* PhysicsSystemOf(Engine& e) {
  for (auto& s : e.systems())
    if (std::string(typeid(*s).name()).find("Physics") != std::string::npos) return s.get();
  return nullptr;
}

void CourseStep(benchmark::State& state, bool batch) {
  Physics::batchStaticColliders = batch;
  Engine engine;
  Scene& s = engine.activeScene();
  BuildCourse(s);
  Rigidbody* ball = AddBall(s, {2, 0.1f, 2});
  EngineSystem* physics = PhysicsSystemOf(engine);
  // The first step runs outside the timing, so the one-time work of putting the new colliders into
  // the world is not measured.
  physics->FixedStep(s, kStep);
  Strike(ball);
  int n = 0;
  double maxHop = 0;
  for (auto _ : state) {
    physics->FixedStep(s, kStep);
    // Height above the resting centre; starting from 0, it records only rises, such as a bump at a
    // seam between tiles.
    maxHop = std::max(maxHop, double(ball->position().y) - 0.1);
    if (++n % 100 == 0) Strike(ball);  // keep it rolling across the tiles
  }
  state.counters["maxHop_mm"] = maxHop * 1000;
  Physics::batchStaticColliders = true;
}

void LocalTenSteps(benchmark::State& state, bool batch) {
  Physics::batchStaticColliders = batch;
  Engine engine;
  BuildCourse(engine.activeScene());
  Scene& local = engine.CreateScene("Trajectory Projection", LocalPhysicsMode::Physics3D);
  // Copies go over by tag, the 182 tiles and the bowl here and the 18 walls below, so an object
  // with another tag would be left out of the local world.
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Ground")) {
    GameObject* c = Instantiate(*g, g->transform().position(), g->transform().rotation());
    engine.MoveGameObjectToScene(*c, local);
  }
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Wall")) {
    GameObject* c = Instantiate(*g, g->transform().position(), g->transform().rotation());
    engine.MoveGameObjectToScene(*c, local);
  }
  Rigidbody* sim = AddBall(local, {2, 0.1f, 2});
  sim->SetSolverIterations(1);
  PhysicsScene ps = GetPhysicsScene(local);
  ps.Simulate(kStep);
  double maxHop = 0;
  for (auto _ : state) {
    // One iteration is a strike and ten steps, 0.2 s of motion, so the reported time is for all
    // ten and must be divided by ten to compare with BM_CourseStep.
    Strike(sim);
    for (int i = 0; i < 10; ++i) {
      ps.Simulate(kStep);
      maxHop = std::max(maxHop, double(sim->position().y) - 0.1);
    }
  }
  state.counters["maxHop_mm"] = maxHop * 1000;
  Physics::batchStaticColliders = true;
}

// The library registers functions that take only the state, so these wrappers fix the batching
// choice and give each variant its name in the results.
void BM_CourseStep(benchmark::State& s) { CourseStep(s, true); }
void BM_CourseStep_Separate(benchmark::State& s) { CourseStep(s, false); }
void BM_LocalWorldTenSteps(benchmark::State& s) { LocalTenSteps(s, true); }
void BM_LocalWorldTenSteps_Separate(benchmark::State& s) { LocalTenSteps(s, false); }

}  // namespace

BENCHMARK(BM_CourseStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CourseStep_Separate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalWorldTenSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalWorldTenSteps_Separate)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
