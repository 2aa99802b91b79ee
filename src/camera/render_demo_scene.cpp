/*
 * Builds a complete demo scene in code and returns references to its main objects. Helpers make
 * coloured meshes, materials and scene pieces; BuildRenderDemoScene calls them from the ground up,
 * then adds the ball, the confetti and the cameras. Two small components animate the result: one
 * derives the ball's position, spin, aim line and ring from a single travelled distance, the other
 * lowers the overview camera's priority so that the orbit camera takes over. The aim line and ring
 * are created before the path component because it stores references to them.
 */
#include "camera/render_demo_scene.h"

#include <cmath>

#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"

namespace golf {

using eng::BlendStyle;
using eng::Camera;
using eng::CameraBrain;
using eng::Color;
using eng::Component;
using eng::Distance;
using eng::GameObject;
using eng::Lerp;
using eng::Light;
using eng::LineRenderer;
using eng::Material;
using eng::MeshData;
using eng::MeshFilter;
using eng::MeshLibrary;
using eng::MeshRenderer;
using eng::MinMaxCurve;
using eng::MinMaxGradient;
using eng::Normalized;
using eng::OrbitCamera;
using eng::ParticleSystem;
using eng::ParticleSystemShapeType;
using eng::ParticleSystemSimulationSpace;
using eng::Ref;
using eng::RenderSettings;
using eng::Scene;
using eng::Sprite;
using eng::SpriteRenderer;
using eng::SqrMagnitude;
using eng::Texture;
using eng::Time;
using eng::TrailRenderer;
using eng::Transform;
using eng::TypeRegistration;
using eng::Vec3;
namespace quat = eng::quat;
namespace vec = eng::vec;
namespace meshes = eng::meshes;
using eng::kRad2Deg;
using eng::VirtualCamera;

namespace {

// Rolls the ball along a loop of points at a steady speed, with its aim line and
// ring following it.
class DemoBallPath : public Component {
 public:
  // Corners of the path in world space. The last should repeat the first, or the ball jumps when
  // the distance wraps round.
  std::vector<Vec3> points;
  float speed = 1.6f;
  bool animate = true;
  Ref<GameObject> aimLine;
  Ref<GameObject> ring;
  // Distance rolled so far, in world units. It keeps growing past the length of the loop, and At
  // wraps it.
  float travelled = 0.f;

  // Finds the point at distance d by walking the segments and subtracting each length until d
  // falls inside one. With no points it returns the origin, and with no length the first point. d
  // should not be negative, since fmod keeps the sign.
  Vec3 At(float d) const {
    float total = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) total += Distance(points[i], points[i + 1]);
    if (total <= 0) return points.empty() ? Vec3(0) : points[0];
    d = std::fmod(d, total);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const float seg = Distance(points[i], points[i + 1]);
      if (d <= seg) return glm::mix(points[i], points[i + 1], seg > 0 ? d / seg : 0.f);
      d -= seg;
    }
    // Reached only if rounding leaves a sliver of d after the last segment.
    return points.back();
  }

  // Sets everything from travelled alone, without accumulating, so calling it again at the same
  // distance gives the same pose.
  void Place() {
    const Vec3 p = At(travelled);
    transform().SetPosition(p);
    // The direction comes from a point 0.3 further on, so the ball begins to turn shortly before a
    // corner. Height is dropped to keep the spin axis level on the ramp.
    const Vec3 ahead = At(travelled + 0.3f);
    // Spin as it rolls (radius 0.2).
    const Vec3 dir = Normalized(Vec3(ahead.x - p.x, 0, ahead.z - p.z));
    if (SqrMagnitude(dir) > 0) {
      const Vec3 axis = glm::cross(vec::up, dir);
      // Distance over radius is the angle in radians: one full turn takes about 1.26 units. With
      // dir along +Z the axis is +X, which carries the top of the ball forward.
      transform().SetRotation(quat::AngleAxis(travelled / 0.2f * kRad2Deg, axis));
    }
    if (GameObject* l = aimLine.get()) {
      if (auto* lr = l->GetComponent<LineRenderer>()) {
        // Pulled back behind the ball, as when aiming the next shot.
        const Vec3 back = p - dir * 1.6f + Vec3(0, -0.17f, 0);
        lr->SetPositions({p + Vec3(0, -0.17f, 0), back});
      }
    }
    // The ball's centre is 0.2 above the floor, so the ring lies 0.015 over it and the aim line,
    // lowered by 0.17, lies 0.03 over it. The gaps keep the two from flickering against the floor
    // or each other.
    if (GameObject* r = ring.get()) r->transform().SetPosition(p + Vec3(0, -0.185f, 0));
  }

  // Places the ball, line and ring before the first Update, so none is seen at its creation
  // position.
  void Start() override { Place(); }
  void Update() override {
    if (animate) travelled += speed * Time::deltaTime;
    Place();
  }
};

TypeRegistration<DemoBallPath> g_path("DemoBallPath", [](auto& t) {
  t.Field("speed", &DemoBallPath::speed);
  t.Field("animate", &DemoBallPath::animate);
});

// Hands the view from the overview to the orbit camera after a moment, so the
// brain blends between them.
class DemoOpening : public Component {
 public:
  float delay = 0.6f;
  float elapsed = 0.f;
  void Update() override {
    // Once elapsed has passed the delay the work is done, so the priority is lowered a single time
    // and later changes to it are left alone.
    if (elapsed > delay) return;
    elapsed += Time::deltaTime;
    if (elapsed > delay)
      if (auto* v = GetComponent<VirtualCamera>()) v->priority = 0;
  }
};

TypeRegistration<DemoOpening> g_opening("DemoOpening",
                                        [](auto& t) { t.Field("delay", &DemoOpening::delay); });

// Paints faces by how they point: tops in one colour, sides in another.
void PaintByNormal(MeshData& m, const Color& top, const Color& side, const Color& bottom) {
  m.colors.resize(m.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const float ny = i < m.normals.size() ? m.normals[i].y : 0.f;
    m.colors[i] = ny > 0.5f ? top : (ny < -0.5f ? bottom : side);
  }
  ++m.revision;
}

// Each call makes a separate material, so pieces meant to share one must be given the same
// pointer.
std::shared_ptr<Material> Lit(const char* name, Color c, float smooth = 0.15f) {
  auto m = std::make_shared<Material>("Lit");
  m->name = name;
  m->SetColor("_BaseColor", c);
  m->SetFloat("_Smoothness", smooth);
  return m;
}

// Position, angles and scale are local to the parent. The returned pointer is needed only for
// further changes to the piece.
GameObject* Piece(Scene& scene, const std::string& name, std::shared_ptr<MeshData> mesh,
                  std::shared_ptr<Material> mat, const Vec3& pos, const Vec3& euler = Vec3(0),
                  const Vec3& scale = Vec3(1), Transform* parent = nullptr) {
  GameObject* go = scene.CreateGameObject(name, parent);
  go->transform().SetLocalPosition(pos);
  go->transform().SetLocalEulerAngles(euler);
  go->transform().SetLocalScale(scale);
  go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh), name);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return go;
}

// Takes the mesh by value: a named mesh passed in is copied and stays usable by the caller.
std::shared_ptr<MeshData> Shared(MeshData m) { return std::make_shared<MeshData>(std::move(m)); }

}  // namespace

RenderDemo BuildRenderDemoScene(Scene& scene, const RenderDemoOptions& options) {
  RenderDemo demo;
  // Sky and fog are static settings rather than part of the scene, so they outlast this call. Fog
  // has the horizon's colour, which lets distant water fade into the sky without a visible edge.
  RenderSettings::skyTopColor = Color::Bytes(70, 155, 240);
  RenderSettings::skyHorizonColor = Color::Bytes(200, 234, 252);
  RenderSettings::skyBottomColor = Color::Bytes(200, 234, 252);
  RenderSettings::fogColor = Color::Bytes(200, 234, 252);
  RenderSettings::fogStartDistance = 25.f;
  RenderSettings::fogEndDistance = 90.f;

  const Color grass = Color::Bytes(112, 202, 80);
  const Color grassDark = Color::Bytes(92, 180, 70);
  const Color dirt = Color::Bytes(196, 142, 92);
  const Color dirtDark = Color::Bytes(150, 104, 70);
  const Color bumper = Color::Bytes(246, 140, 56);
  const Color bumperTop = Color::Bytes(255, 214, 150);

  // White leaves the vertex colours unchanged, so this one material serves nearly all the course
  // and scenery.
  auto white = Lit("Course", Color::White(), 0.1f);
  auto water = Lit("Water", Color::Bytes(64, 176, 226), 0.6f);

  // Sun.
  GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform().SetEulerAngles({42, -62, 0});
  Light* light = sun->AddComponent<Light>();
  light->intensity = 0.95f;
  light->shadowStrength = 0.75f;

  // Water all around, and a sandy island under the course.
  Piece(scene, "Water", MeshLibrary::Get("builtin/plane"), water, {0, -1.2f, 8}, {}, {30, 1, 30});
  {
    MeshData island = meshes::Cylinder(1.f, 1.f, 9);
    PaintByNormal(island, Color::Bytes(226, 196, 134), Color::Bytes(200, 164, 110), dirtDark);
    Piece(scene, "Island", Shared(island), white, {0.5f, -1.05f, 7}, {0, 12, 0}, {9.5f, 0.7f, 13});
  }

  // Fairway pieces: a straight run, a ramp up and a raised green.
  struct Slab {
    Vec3 pos, size;
    Color top;
  };
  // Tops are at 0 for the low run (z from -1 to 8) and at 0.6 for the green (z from 11 to 16). The
  // ramp fills the gap from 8 to 11, so moving a slab means moving the ramp and bumpers too.
  const Slab slabs[] = {{{0, -0.25f, 2}, {3, 0.5f, 6}, grass},
                        {{0, -0.25f, 6.5f}, {3, 0.5f, 3}, grassDark},
                        {{0, 0.35f, 13.5f}, {3, 0.5f, 5}, grassDark},
                        {{2.25f, 0.35f, 14.5f}, {1.5f, 0.5f, 3}, grass}};
  // Each slab is mown in stripes one unit long, in two shades.
  for (const Slab& s : slabs) {
    // At least one stripe, so that a slab shorter than half a unit does not cause a division by
    // zero below.
    const int stripes = std::max(1, int(std::lround(s.size.z)));
    const float len = s.size.z / float(stripes);
    for (int i = 0; i < stripes; ++i) {
      MeshData m = meshes::Box({s.size.x, s.size.y, len});
      const Color top = i % 2 ? Lerp(s.top, Color::White(), 0.12f) : s.top;
      PaintByNormal(m, top, dirt, dirtDark);
      // Centre of stripe i, counted from the slab's near end. For the first slab, 2 - 3 + 0.5 puts
      // stripe 0 at z = -0.5, and the sixth ends up at 4.5.
      const float z = s.pos.z - s.size.z * 0.5f + len * (float(i) + 0.5f);
      Piece(scene, "Fairway", Shared(m), white, {s.pos.x, s.pos.y, z});
    }
  }
  {
    // The ramp rises 0.6 over 3 along +Z between the low run and the green.
    MeshData ramp = meshes::Wedge({3, 0.6f, 3});
    PaintByNormal(ramp, grass, dirt, dirtDark);
    for (size_t i = 0; i < ramp.positions.size(); ++i)
      if (ramp.normals[i].y > 0.1f) ramp.colors[i] = grass;
    Piece(scene, "Ramp", Shared(ramp), white, {0, 0.3f, 9.5f});
    MeshData base = meshes::Box({3, 0.5f, 3});
    PaintByNormal(base, grass, dirt, dirtDark);
    Piece(scene, "Ramp Base", Shared(base), white, {0, -0.25f, 9.5f});
  }

  // Bumpers along the edges.
  auto wall = [&](const Vec3& pos, const Vec3& size) {
    MeshData m = meshes::Box(size);
    PaintByNormal(m, bumperTop, bumper, bumper);
    Piece(scene, "Bumper", Shared(m), white, pos);
  };
  // Side bumpers are centred 0.1 outside the slab edge at 1.5, so their inner faces are flush with
  // it. They reach 0.05 below the surface, which leaves no gap underneath.
  wall({-1.6f, 0.1f, 3.5f}, {0.2f, 0.3f, 9.2f});
  wall({1.6f, 0.1f, 3.5f}, {0.2f, 0.3f, 9.2f});
  wall({0, 0.1f, -1.1f}, {3.4f, 0.3f, 0.2f});
  wall({-1.6f, 0.7f, 13.5f}, {0.2f, 0.3f, 5.2f});
  wall({0.8f, 0.7f, 16.1f}, {5.0f, 0.3f, 0.2f});
  wall({3.1f, 0.7f, 14.5f}, {0.2f, 0.3f, 3.4f});
  wall({1.45f, 0.7f, 12.9f}, {0.1f, 0.3f, 0.2f});
  {
    // A round bumper post in the middle of the low run.
    MeshData post = meshes::Cylinder(0.3f, 0.4f, 12);
    PaintByNormal(post, bumperTop, Color::Bytes(235, 90, 90), bumper);
    Piece(scene, "Post", Shared(post), white, {0.7f, 0.2f, 4.0f});
  }

  // The hole: a dark cup flush with the green, a flag on a pole.
  {
    MeshData cup = meshes::Cylinder(0.22f, 0.02f, 24);
    meshes::Paint(cup, Color::Bytes(40, 48, 40));
    // The disc spans 0.601 to 0.621 in height, just clear of the green's top at 0.6, so the two
    // surfaces do not flicker.
    GameObject* hole = Piece(scene, "Hole", Shared(cup), white, {0.3f, 0.611f, 14.6f});
    hole->GetComponent<MeshRenderer>()->castShadows = false;
    demo.hole = hole;
    MeshData pole = meshes::Cylinder(0.03f, 1.6f, 8);
    meshes::Paint(pole, Color::Bytes(250, 250, 250));
    Piece(scene, "Pole", Shared(pole), white, {0.3f, 1.4f, 14.6f});
    MeshData flag = meshes::Wedge({0.04f, 0.45f, 0.7f});
    meshes::Paint(flag, Color::Bytes(240, 60, 70));
    // The flag is 0.7 long and centred 0.35 in front of the pole, so one end meets the pole at z =
    // 14.6.
    Piece(scene, "Flag", Shared(flag), white, {0.3f, 1.95f, 14.25f}, {0, 0, 0});
  }

  // Scenery: trees and rocks on the island.
  auto tree = [&](const Vec3& p, float s) {
    MeshData trunk = meshes::Cylinder(0.08f, 0.5f, 6);
    meshes::Paint(trunk, Color::Bytes(150, 100, 62));
    Piece(scene, "Trunk", Shared(trunk), white, p + Vec3(0, 0.25f * s, 0), {}, Vec3(s));
    MeshData crown = meshes::Cone(0.5f, 1.1f, 7);
    meshes::Paint(crown, Color::Bytes(52, 160, 90));
    // The yaw comes from the position, so trees differ from each other yet look the same on each
    // build.
    Piece(scene, "Tree", Shared(crown), white, p + Vec3(0, 0.95f * s, 0), {0, p.x * 40, 0},
          Vec3(s));
    MeshData crown2 = meshes::Cone(0.38f, 0.8f, 7);
    meshes::Paint(crown2, Color::Bytes(74, 186, 100));
    Piece(scene, "Tree", Shared(crown2), white, p + Vec3(0, 1.45f * s, 0), {0, p.z * 30, 0},
          Vec3(s));
  };
  tree({-3.2f, -0.7f, 2.5f}, 1.3f);
  tree({-3.6f, -0.7f, 8.5f}, 1.6f);
  tree({3.6f, -0.7f, 6.0f}, 1.2f);
  tree({-3.0f, -0.7f, 14.f}, 1.5f);
  tree({5.0f, -0.7f, 11.0f}, 1.4f);
  auto rock = [&](const Vec3& p, const Vec3& s) {
    MeshData r = meshes::Sphere(0.5f, 7, 5);
    meshes::Paint(r, Color::Bytes(176, 180, 190));
    Piece(scene, "Rock", Shared(r), white, p, {10, p.x * 50, 5}, s);
  };
  rock({2.6f, -0.6f, 1.0f}, {0.8f, 0.5f, 0.7f});
  rock({-2.5f, -0.65f, 11.5f}, {0.6f, 0.4f, 0.6f});

  // The ball, with its trail, aim line and ring.
  GameObject* ball = scene.CreateGameObject("Ball");
  {
    ball->AddComponent<MeshFilter>()->SetMesh("builtin/sphere");
    // Gives the radius of 0.2 that the spin and the path heights in DemoBallPath rely on; change
    // them together.
    ball->transform().SetLocalScale(Vec3(0.4f));
    auto ballMat = Lit("Ball", Color::Bytes(252, 252, 252), 0.6f);
    ball->AddComponent<MeshRenderer>()->SetSharedMaterial(ballMat);
    auto* trail = ball->AddComponent<TrailRenderer>();
    // At the path's default speed of 1.6 this leaves a trail about 1.28 units long.
    trail->time = 0.8f;
    trail->startWidth = 0.32f;
    trail->endWidth = 0.f;
    trail->startColor = Color::Bytes(120, 220, 255, 220);
    trail->endColor = Color::Bytes(170, 120, 255, 0);
  }
  demo.ball = ball;
  GameObject* aim = scene.CreateGameObject("Aim Line");
  {
    auto* lr = aim->AddComponent<LineRenderer>();
    lr->startWidth = 0.12f;
    lr->endWidth = 0.03f;
    lr->startColor = Color::Bytes(255, 255, 255, 240);
    lr->endColor = Color::Bytes(255, 255, 255, 60);
    lr->material()->SetColor("_BaseColor", Color::Bytes(255, 214, 64));
  }
  // Like the aim line, the ring is not a child of the ball: it would inherit the ball's spin and
  // its 0.4 scale.
  GameObject* ring = scene.CreateGameObject("Ready Circle");
  {
    // Lays the upright sprite flat on the ground.
    ring->transform().SetEulerAngles({90, 0, 0});
    ring->transform().SetLocalScale(Vec3(0.55f));
    auto* sr = ring->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Get("builtin/ring");
    sr->color = Color(1, 1, 1, 0.85f);
  }
  auto* path = ball->AddComponent<DemoBallPath>();
  // Heights are the floor plus the ball's radius: 0.2 on the low run, 0.8 on the green. The last
  // point repeats the first to close the loop.
  path->points = {{0.5f, 0.2f, 0.5f},  {-0.6f, 0.2f, 3.5f}, {-0.3f, 0.2f, 7.4f},
                  {0.4f, 0.8f, 11.3f}, {0.9f, 0.8f, 13.0f}, {0.5f, 0.2f, 0.5f}};
  path->animate = options.animateBall;
  path->aimLine = aim;
  path->ring = ring;
  // Starts the ball part way along the first leg, which is about 3.2 long: 2.2 / 3.2 is roughly
  // 0.69, near (-0.26, 0.2, 2.57). With animation off it stays there.
  path->travelled = 2.2f;

  // Confetti over the hole, bursting again every two seconds.
  {
    GameObject* fx = scene.CreateGameObject("Confetti");
    fx->transform().SetPosition({0.3f, 0.7f, 14.6f});
    // Turns the emitter's forward axis to point straight up.
    fx->transform().SetEulerAngles({-90, 0, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.duration = 2.f;
    ps->main.loop = true;
    // The longest life, 1.8, is below the 2 second cycle, so one burst has vanished before the
    // next begins.
    ps->main.startLifetime = MinMaxCurve(1.2f, 1.8f);
    ps->main.startSpeed = MinMaxCurve(3.f, 5.5f);
    ps->main.startSize = MinMaxCurve(0.1f, 0.18f);
    ps->main.startRotation = MinMaxCurve(0.f, 90.f);
    ps->main.startColor = MinMaxGradient(Color::Bytes(255, 90, 120), Color::Bytes(255, 220, 60));
    ps->main.gravityModifier = 0.6f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {{0.f, 70, 1, 0.01f, 1.f}};
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.angle = 30.f;
    ps->shape.radius = 0.15f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color::White();
    ps->colorOverLifetime.end = Color(1, 1, 1, 0);
    // A fixed seed repeats the same burst on each run, which reproducible screenshots depend on.
    ps->randomSeed = 7;
    // Crisp paper squares rather than soft glows.
    ps->material()->SetMainTexture(Texture::Get("builtin/white"));
    // Must follow the settings above, since the simulated particles are made from them. At 0.9
    // seconds none has reached its shortest life of 1.2.
    ps->Simulate(0.9f);  // mid-burst at the first frame
  }

  // Cameras: the brain on the real camera, an overview and the orbit around the ball.
  GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->tag = "MainCamera";
  Camera* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 55.f;
  cam->farClipPlane = 200.f;
  auto* brain = camGo->AddComponent<CameraBrain>();
  // With the 0.6 second delay of DemoOpening, the opening lasts about 3.1 seconds in all.
  brain->defaultBlend = {BlendStyle::EaseInOut, 2.5f};
  demo.camera = camGo;

  GameObject* overview = scene.CreateGameObject("Overview Camera");
  overview->transform().SetPosition({6.f, 9.f, -5.f});
  // Looks from the camera towards (0.3, 0, 9). The second vector repeats the position set above,
  // so the two must change together.
  overview->transform().SetRotation(quat::LookRotation(Vec3(0.3f, 0.f, 9.f) - Vec3(6, 9, -5)));
  auto* ov = overview->AddComponent<VirtualCamera>();
  ov->fieldOfView = 55.f;
  // Priority 20 beats the orbit camera's 10 until DemoOpening drops it to 0. When the opening is
  // skipped it begins at 0, so there is nothing to hand over and no DemoOpening is added.
  ov->priority = options.skipOpeningBlend ? 0 : 20;
  if (!options.skipOpeningBlend) overview->AddComponent<DemoOpening>();
  demo.overviewCam = overview;

  GameObject* player = scene.CreateGameObject("Player Camera");
  auto* orbit = player->AddComponent<OrbitCamera>();
  orbit->follow = ball;
  orbit->lookAt = ball;
  orbit->fieldOfView = 55.f;
  orbit->lowOrbit = {0.8f, 3.5f};
  orbit->middleOrbit = {3.4f, 5.2f};
  orbit->highOrbit = {6.5f, 3.5f};
  orbit->lookAtOffset = {0, 0.9f, 0};
  orbit->SetHeading(18.f);
  // Slightly above 0.5, the value at which the camera rules' Fall comes to rest.
  orbit->SetVerticalValue(0.55f);
  orbit->inputEnabled = true;
  orbit->priority = 10;
  demo.playerCam = player;
  return demo;
}

}  // namespace golf
