// The listed pieces of a course: rotators, fans, pipes, spirals, planks, walls,
// blocks, bumpers and props.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "course/course_assembly.h"
#include "course/course_meshes.h"
#include "course/course_style.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"

namespace golf::course_assembly {

void Builder::BuildPiece(size_t i) {
  const std::string& where = d_.pieceNames[i];
  const size_t courseBefore = course_.size(), sceneryBefore = scenery_.size();
  std::visit([&](const auto& p) { Build(p, where, unsigned(i)); }, d_.pieces[i]);
  PieceObjects objects;
  for (size_t k = courseBefore; k < course_.size(); ++k) {
    const std::string name = course_[k]["name"].get<std::string>();
    objects.drawn.push_back("../" + name);
    if (std::holds_alternative<PipePiece>(d_.pieces[i]))
      objects.removable.push_back("../" + name + "/Shell");
  }
  for (size_t k = sceneryBefore; k < scenery_.size(); ++k) {
    objects.drawn.push_back("../../Scenery/" + scenery_[k]["name"].get<std::string>());
    objects.removable.push_back(objects.drawn.back());
  }
  pieceObjects_.push_back(std::move(objects));
}

void Builder::BuildZones() {
  for (size_t i = 0; i < d_.pieces.size(); ++i)
    if (const auto* zone = std::get_if<PipeZonePiece>(&d_.pieces[i]))
      BuildZone(*zone, d_.pieceNames[i]);
}

void Builder::BuildZone(const PipeZonePiece& p, const std::string&) {
  const Vec3 a = d_.World(p.from), b = d_.World(p.to);
  const float floor =
      FloorY(GridPoint{(p.from.col + p.to.col) * 0.5f, (p.from.row + p.to.row) * 0.5f}, p.hasLevel,
             p.level);
  const Vec3 mn(std::min(a.x, b.x), floor, std::min(a.z, b.z));
  const Vec3 mx(std::max(a.x, b.x), floor + p.height, std::max(a.z, b.z));
  const Vec3 centre = (mn + mx) * 0.5f;
  json& node =
      AddTagged(Unique("Pipe Zone"), "pipezone", "Untagged", true, centre, Vec3(0), mn, mx);
  // Presses on the ball must reach it through the zone.
  node["layer"] = eng::LayerMask::NameToLayer("Ignore Raycast");
  json targets = json::array();
  for (int n : p.hides) {
    const PieceObjects& objects = pieceObjects_[size_t(n - 1)];
    for (const std::string& path : p.deactivate ? objects.removable : objects.drawn)
      targets.push_back(path);
  }
  node["components"].push_back(json{
      {"type", "BoxCollider"}, {"center", V(Vec3(0))}, {"size", V(mx - mn)}, {"isTrigger", true}});
  node["components"].push_back(
      json{{"type", "DeactivatePipes"},
           {"gameObjects", std::move(targets)},
           {"hidingType", p.deactivate ? "DEACTIVATION" : "TRANSPARENCY"}});
}

// A sheet of falling water facing `facing`, its texture's u running down the fall so
// the scrolling streaks fall.
void Builder::Build(const WaterfallPiece& p, const std::string&, unsigned) {
  const Vec3 g = d_.World(p.at);
  const float floor = FloorY(p.at, p.hasLevel, p.level);
  const float w = p.width * S_ * 0.5f, h = p.height;
  auto sheet = std::make_shared<eng::MeshData>();
  // Both faces, so the fall reads from either side.
  sheet->positions = {{-w, h, 0}, {w, h, 0}, {w, 0, 0}, {-w, 0, 0},
                      {-w, h, 0}, {w, h, 0}, {w, 0, 0}, {-w, 0, 0}};
  sheet->normals = {{0, 0, 1},  {0, 0, 1},  {0, 0, 1},  {0, 0, 1},
                    {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  sheet->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
  sheet->indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7};
  const std::string name = Unique("Waterfall");
  // Compass angle to a yaw about +Y: 0 faces North (+Z), 180 faces the player.
  AddScenery(name, "waterfall", Vec3(g.x, floor, g.z), p.facing, 1, Mesh(name, std::move(sheet)),
             json{{"type", "MeshRenderer"},
                  {"materials", json::array({"Materials/Environment/waterfall"})},
                  {"castShadows", false}});
  scenery_.back()["components"].push_back(
      json{{"type", "Waterfall_offset"}, {"scrollSpeed", p.speed}});
}

void Builder::Build(const RotatorPiece& p, const std::string&, unsigned) {
  const Vec3 g = d_.World(p.at);
  const float floor = FloorY(p.at, p.hasLevel, p.level);
  const float len = p.length * S_;
  const float barH = 0.22f, barT = 0.18f;
  Vec3 pivot, barCentre, barSize;
  if (p.axis == 'y') {
    // A bar sweeping over the fairway at the height of the ball.
    pivot = Vec3(g.x, floor + 0.06f + barH * 0.5f, g.z);
    barSize = Vec3(len, barH, barT);
    barCentre = p.arms == 1 ? Vec3(len * 0.5f, 0, 0) : Vec3(0);
    if (p.arms == 1) barSize.x = len;
  } else {
    // A windmill: blades turning in a vertical plane, tips brushing the fairway.
    const float reach = p.arms == 1 ? len : len * 0.5f;
    pivot = Vec3(g.x, floor + reach + 0.08f, g.z);
    barSize = p.axis == 'z' ? Vec3(barT, len, 0.1f) : Vec3(0.1f, len, barT);
    barCentre = p.arms == 1 ? Vec3(0, -len * 0.5f, 0) : Vec3(0);
    if (p.arms == 1) barSize.y = len;
  }
  const float reach = std::max({barSize.x, barSize.y, barSize.z}) * (p.arms == 1 ? 1.f : 0.5f);
  // Bounds of the swept disc: the reach in the plane it turns in, the bar's own
  // thickness along its axis.
  Vec3 sweptHalf(reach);
  if (p.axis == 'y')
    sweptHalf.y = barH * 0.5f;
  else if (p.axis == 'z')
    sweptHalf.z = 0.05f;
  else
    sweptHalf.x = 0.05f;
  const std::string name = Unique("Rotator");
  json& node = AddTagged(name, "rotator", tags::kObstacle, false, pivot, Vec3(0), pivot - sweptHalf,
                         pivot + sweptHalf);
  const std::string mesh = Mesh(name, RotatorMesh(barCentre, barSize, p.arms == 4, p.axis));
  node["components"].push_back(BoxCollider(barCentre, barSize, style::Paddle()));
  if (p.arms == 4) {
    // The second bar of a cross: the same box with its two in-plane sides swapped.
    Vec3 cross = barSize;
    if (p.axis == 'y')
      std::swap(cross.x, cross.z);
    else if (p.axis == 'z')
      std::swap(cross.x, cross.y);
    else
      std::swap(cross.y, cross.z);
    node["components"].push_back(BoxCollider(Vec3(0), cross, style::Paddle()));
  }
  node["components"].push_back(
      json{{"type", "Rigidbody"}, {"mass", 10.f}, {"isKinematic", true}, {"useGravity", false}});
  node["components"].push_back(json{{"type", "obj_rotation"},
                                    {"fanSpeed", p.speed},
                                    {"offset_original", p.offset},
                                    {"rotate_x", p.axis == 'x'},
                                    {"rotate_y", p.axis == 'y'},
                                    {"rotate_z", p.axis == 'z'},
                                    {"clockwise", p.clockwise}});
  node["components"].push_back(Filter(mesh));
  node["components"].push_back(Renderer({"accent", "rail"}));
  // A fixed hub the bar turns around.
  if (p.axis == 'y') {
    const Vec3 base(g.x, floor, g.z);
    const std::string hub = Unique("Rotator Hub");
    char key[64];
    std::snprintf(key, sizeof key, "course/hub %.3f", 0.5f);
    if (!eng::MeshLibrary::Get(key)) eng::MeshLibrary::Add(key, meshes::Cylinder(0.12f, 0.5f, 10));
    json& hn = AddTagged(hub, "rotator", tags::kObstacle, true, base, Vec3(0),
                         base - Vec3(0.12f, 0, 0.12f), base + Vec3(0.12f, 0.5f, 0.12f));
    hn["components"].push_back(MeshCollider(key, true, style::Stone()));
    hn["components"].push_back(Filter(key));
    hn["components"].push_back(Renderer({"rail", "accent"}));
  }
}

std::shared_ptr<eng::MeshData> Builder::RotatorMesh(const Vec3& centre, const Vec3& size,
                                                    bool cross, char axis) {
  auto bar = meshes::Box(size);
  meshes::MeshBuilder b;
  b.BeginSlot();
  b.data().Append(*bar, glm::translate(eng::Mat4(1), centre));
  if (cross) {
    const float deg = 90.f;
    const Vec3 ax = axis == 'x' ? Vec3(1, 0, 0) : axis == 'y' ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    b.data().Append(*bar, glm::rotate(eng::Mat4(1), deg / kDeg, ax));
  }
  b.BeginSlot();
  meshes::Blob(b, Vec3(0), Vec3(0.13f), 11, 0.f);
  return b.Finish();
}

void Builder::Build(const FanPiece& p, const std::string&, unsigned) {
  const Vec3 g = d_.World(p.at);
  const float floor = FloorY(p.at, p.hasLevel, p.level);
  const float r = p.radius * S_;
  const float bladeH = 0.3f, bladeT = 0.1f;
  const Vec3 pivot(g.x, floor + 0.04f + bladeH * 0.5f, g.z);
  const std::string name = Unique("Fan");
  json& node = AddTagged(name, "fan", tags::kFan, false, pivot, Vec3(0),
                         pivot - Vec3(r, bladeH * 0.5f, r), pivot + Vec3(r, bladeH * 0.5f, r));
  meshes::MeshBuilder b;
  b.BeginSlot();
  // Blades in pairs through the hub: one bar along X, the second (four blades)
  // along Z.
  for (int k = 0; k < p.blades / 2; ++k) {
    const Vec3 size = k == 0 ? Vec3(2 * r, bladeH, bladeT) : Vec3(bladeT, bladeH, 2 * r);
    node["components"].push_back(BoxCollider(Vec3(0), size, style::Paddle()));
    b.data().Append(*meshes::Box(size));
  }
  b.BeginSlot();
  {
    auto hub = meshes::Cylinder(0.17f, bladeH + 0.08f, 12);
    b.data().Append(*hub, glm::translate(eng::Mat4(1), Vec3(0, -bladeH * 0.5f, 0)));
  }
  node["components"].push_back(json{{"type", "SphereCollider"},
                                    {"center", V(Vec3(0))},
                                    {"radius", 0.17f},
                                    {"material", style::Paddle()}});
  node["components"].push_back(
      json{{"type", "Rigidbody"},
           {"mass", 20.f},
           {"drag", 0.f},
           {"angularDrag", 0.5f},
           {"useGravity", false},
           {"isKinematic", false},
           // Spins about the vertical only; the ball cannot push it away.
           {"constraints", eng::FreezePosition | eng::FreezeRotationX | eng::FreezeRotationZ}});
  node["components"].push_back(
      json{{"type", "FanRotation"}, {"rotationSpeed", p.torque}, {"maxSpeed", p.maxSpeed}});
  node["components"].push_back(Filter(Mesh(name, b.Finish())));
  node["components"].push_back(Renderer({"wood", "accent"}));
}

void Builder::Build(const PipePiece& p, const std::string&, unsigned) {
  std::vector<Vec3> pts;
  for (const PathPoint& pp : p.path) {
    const Vec3 g = d_.World(pp.at);
    pts.push_back(Vec3(g.x, Y(pp.level) + p.radius, g.z));
  }
  // A smooth centre line through the points (Catmull-Rom).
  std::vector<Vec3> line;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec3 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1],
               p3 = pts[i + 2 < pts.size() ? i + 2 : i + 1];
    const int steps = std::max(2, int(glm::length(p2 - p1) / 0.2f));
    for (int s = 0; s < steps; ++s) {
      const float t = float(s) / float(steps), t2 = t * t, t3 = t2 * t;
      line.push_back(0.5f *
                     ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                      (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3));
    }
  }
  line.push_back(pts.back());
  const Vec3 origin = pts.front();
  Vec3 mn(1e9f), mx(-1e9f);
  for (Vec3& v : line) {
    mn = glm::min(mn, v - Vec3(p.radius + 0.08f));
    mx = glm::max(mx, v + Vec3(p.radius + 0.08f));
    v -= origin;
  }
  const std::string name = Unique("Pipe");
  json& node = AddTagged(name, "pipe", tags::kPipe, true, origin, Vec3(0), mn, mx);
  node["components"].push_back(MeshCollider(
      Mesh(name + " inside", meshes::Tube(line, p.radius, 0.08f, true)), false, style::Slick()));
  // The drawn tube is a child, so a zone can take it away and leave the tube the ball rolls in.
  node["children"] = json::array({json{
      {"name", "Shell"},
      {"components", json::array({Filter(Mesh(name, meshes::Tube(line, p.radius, 0.08f, false))),
                                  Renderer({"pipe", "pipe inside"})})}}});
}

// The spiral rolls on boxes, not on a triangle mesh: a ball loses much of its
// speed crossing the many small triangles of a curved mesh, while boxes in a
// row (batched into one static shape) let it run freely. Each turn is cut into
// short tilted deck boxes, banked a little towards the post so the ball runs
// clear of the outer rail, with a rail box outside and inside each one. The
// drawn mesh is built from the same boxes.
void Builder::Build(const SpiralPiece& p, const std::string&, unsigned) {
  const Vec3 g = d_.World(p.at);
  const float ri = p.inner * S_, ro = p.outer * S_, rm = (ri + ro) * 0.5f;
  const float top = Y(p.top), bottom = Y(p.bottom), drop = top - bottom;
  const float dir = p.clockwise ? 1.f : -1.f;
  const int n = std::max(12, int(std::lround(p.turns * 48)));
  const float sweep = p.turns * 2 * kPi, step = sweep / float(n);
  const float thick = 0.1f, railH = 0.35f, railT = 0.08f, bank = 7.f;
  const std::string name = Unique("Spiral");
  meshes::MeshBuilder deckLook, railLook;
  auto look = [&](meshes::MeshBuilder& b, const Vec3& centre, const Vec3& size, const Vec3& euler) {
    b.data().Append(*meshes::Box(size),
                    glm::translate(eng::Mat4(1), centre) * glm::mat4_cast(Rotation(euler)));
  };
  int part = 0;
  auto box = [&](const Vec3& local, const Vec3& size, const Vec3& euler, bool deck) {
    const Vec3 world = Vec3(g.x, 0, g.z) + local;
    AddBox(name + (deck ? " Deck " : " Rail ") + std::to_string(++part), "spiral", tags::kSpiral,
           world, size, euler, style::Slick(), {});
    look(deck ? deckLook : railLook, local, size, euler);
  };
  deckLook.BeginSlot();
  railLook.BeginSlot();
  auto radial = [](float a) { return Vec3(std::sin(a), 0, std::cos(a)); };
  for (int i = 0; i < n; ++i) {
    const float am = p.start / kDeg + dir * step * (float(i) + 0.5f);
    const float ym = top - drop * (float(i) + 0.5f) / float(n);
    const Vec3 R = radial(am), T = Vec3(std::cos(am), 0, -std::sin(am)) * dir;
    const float yaw = std::atan2(T.x, T.z) * kDeg;
    // Bank eased in and out so the level chutes meet the deck without a step.
    const float ease = std::min({1.f, (float(i) + 0.5f) / 6.f, (float(n - i) - 0.5f) / 6.f});
    const float roll = -bank * ease * dir;  // inner edge lower
    auto pitchAt = [&](float r) { return std::atan2(drop, p.turns * 2 * kPi * r) * kDeg; };
    // Tilted to match the helix where the ball runs, against the outer rail:
    // neighbouring boxes then meet without a lip there, and inwards each one
    // ends a hair above the next, so a ball rolling on only ever steps down.
    const Vec3 deckEuler(pitchAt(ro - M::kBallRadius), yaw, roll);
    const Vec3 up = Rotation(deckEuler) * Vec3(0, 1, 0);
    const float chord = 2 * ro * std::sin(step * 0.5f) + 0.01f;
    box(R * rm + Vec3(0, ym, 0) - up * (thick * 0.5f), Vec3(ro - ri, thick, chord), deckEuler,
        true);
    const float tilt = std::tan(bank * ease / kDeg) * (ro - ri) * 0.5f;
    // Rails: from below the deck edge to railH above it.
    for (int side = 0; side < 2; ++side) {
      const bool outer = side == 0;
      const float r = outer ? ro + railT * 0.5f : ri - railT * 0.5f;
      const float edge = ym + (outer ? tilt : -tilt);
      const float lo = edge - 0.2f, hi = edge + railH;
      const float len = 2 * (r + railT) * std::sin(step * 0.5f) + 0.01f;
      box(R * r + Vec3(0, (lo + hi) * 0.5f, 0), Vec3(railT, hi - lo, len), Vec3(pitchAt(r), yaw, 0),
          false);
    }
  }
  // Level chutes before the entry and after the exit, with rails both sides.
  auto chute = [&](float a, float y, float len, bool before) {
    if (len <= 0) return;
    const Vec3 R = radial(a), T = Vec3(std::cos(a), 0, -std::sin(a)) * dir;
    const Vec3 along = before ? -T : T;
    const float yaw = std::atan2(T.x, T.z) * kDeg;
    const Vec3 mid = R * rm + along * (len * 0.5f);
    box(mid + Vec3(0, y - thick * 0.5f, 0), Vec3(ro - ri, thick, len), Vec3(0, yaw, 0), true);
    // Flush with the deck's underside: the turn below passes under the chute.
    for (float r : {ro + railT * 0.5f, ri - railT * 0.5f})
      box(R * r + along * (len * 0.5f) + Vec3(0, y + (railH - thick) * 0.5f, 0),
          Vec3(railT, railH + thick, len), Vec3(0, yaw, 0), false);
  };
  chute(p.start / kDeg, top, p.leadIn * S_, true);
  chute(p.start / kDeg + dir * sweep, bottom, p.leadOut * S_, false);
  // The post in the middle, drawn only (the inner rail keeps the ball off it).
  {
    auto post = meshes::Cylinder(ri - railT, drop + 1.2f, 16);
    railLook.data().Append(*post, glm::translate(eng::Mat4(1), Vec3(0, bottom - 0.5f, 0)));
  }
  MeshData drawn;
  for (meshes::MeshBuilder* b : {&deckLook, &railLook}) {
    auto m = b->Finish();
    const uint32_t first = uint32_t(drawn.indices.size());
    drawn.Append(*m);
    drawn.subMeshes.push_back({first, uint32_t(drawn.indices.size()) - first});
  }
  const Vec3 origin(g.x, 0, g.z);
  json node{
      {"name", name},
      {"static", true},
      {"position", V(origin / M::kContainerScale)},
      {"scale", V(Vec3(1.f / M::kContainerScale))},
      {"components", json::array({Filter(Mesh(name, std::make_shared<MeshData>(std::move(drawn)))),
                                  Renderer({"spiral", "rail"})})}};
  course_.push_back(std::move(node));
  out_.pieces.push_back(
      {name, "spiral", "", true, origin - Vec3(ro, 0, ro), origin + Vec3(ro, top, ro)});
}

void Builder::Build(const PlankPiece& p, const std::string&, unsigned) {
  const Vec3 a = d_.World(p.from), b = d_.World(p.to);
  AddPlank(Vec3(a.x, Y(p.fromLevel), a.z), Vec3(b.x, Y(p.toLevel), b.z), p.width * S_, p.rails,
           p.bridge);
}

void Builder::Build(const WallPiece& p, const std::string&, unsigned) {
  const Vec3 a = d_.World(p.from), b = d_.World(p.to);
  const GridPoint mid{(p.from.col + p.to.col) * 0.5f, (p.from.row + p.to.row) * 0.5f};
  const float floor = FloorY(mid, p.hasLevel, p.level);
  const Vec3 d = b - a;
  const float len = glm::length(d) + p.thickness;
  const float yaw = std::atan2(d.x, d.z) * kDeg;
  const Vec3 c((a.x + b.x) * 0.5f, floor + (p.height - 0.1f) * 0.5f, (a.z + b.z) * 0.5f);
  AddBox(Unique("Wall"), "wall", tags::kWall, c, Vec3(p.thickness, p.height + 0.1f, len),
         Vec3(0, yaw, 0), style::Rail(), {"border", "border"});
}

void Builder::Build(const BlockPiece& p, const std::string&, unsigned) {
  const Vec3 g = d_.World(p.at);
  const float floor = FloorY(p.at, p.hasLevel, p.level);
  const Vec3 size(p.size.x * S_, p.size.y, p.size.z * S_);
  AddBox(Unique("Block"), "block", tags::kObstacle, Vec3(g.x, floor + size.y * 0.5f, g.z), size,
         Vec3(0, p.rotation, 0), style::Stone(), {"stone", "stone"});
}

void Builder::Build(const BumperPiece& p, const std::string&, unsigned) {
  const Vec3 g = d_.World(p.at);
  AddBumper(Vec3(g.x, FloorY(p.at, p.hasLevel, p.level), g.z), p.radius);
}

void Builder::AddModeScenery(const char* name, const char* kind, SceneryKind scenery,
                             const Vec3& pos, const PropPiece& p, unsigned variant) {
  json renderer{{"type", "MeshRenderer"},
                {"materials", json::array({kPaletteMaterial})},
                {"castShadows", scenery != SceneryKind::Flowers}};
  AddScenery(Unique(name), kind, pos, p.rotation, p.scale, SceneryMesh(scenery, 0, variant),
             std::move(renderer));
  scenery_.back()["components"].push_back(
      json{{"type", "ModeProp"}, {"kind", int(scenery)}, {"variant", int(variant)}});
}

void Builder::Build(const PropPiece& p, const std::string&, unsigned index) {
  const Vec3 g = d_.World(p.at);
  float y = M::kBaseY;  // props off the fairway stand on the ground around it
  const int c = int(std::floor(p.at.col + 0.5f)), r = int(std::floor(p.at.row + 0.5f));
  if (p.hasLevel)
    y = Y(p.level);
  else if (d_.get(c, r).floor())
    y = Y(d_.LevelAt(p.at));
  const Vec3 pos(g.x, y, g.z);
  const unsigned seed = index * 7919u + 17u;
  char key[64];
  switch (p.kind) {
    // Trees, bushes, rocks and flowers take the mode's shape and palette as the level
    // starts (ModeProp); the forest's is built in.
    case PropKind::Tree:
      AddModeScenery("Tree", "tree", SceneryKind::Tree, pos, p, seed % 8);
      break;
    case PropKind::Pine:
      AddModeScenery("Pine", "pine", SceneryKind::Pine, pos, p, seed % 8);
      break;
    case PropKind::Bush:
      AddModeScenery("Bush", "bush", SceneryKind::Bush, pos, p, seed % 8);
      break;
    case PropKind::Rock:
      AddModeScenery("Rock", "rock", SceneryKind::Rock, pos, p, seed % 8);
      break;
    case PropKind::Flowers:
      AddModeScenery("Flowers", "flowers", SceneryKind::Flowers, pos, p, seed % 8);
      break;
    case PropKind::Lamp:
      if (!eng::MeshLibrary::Get("course/prop lamp"))
        eng::MeshLibrary::Add("course/prop lamp", meshes::Lamp());
      AddScenery(Unique("Lamp"), "lamp", pos, p.rotation, p.scale, "course/prop lamp",
                 Renderer({"rail", "lamp"}));
      break;
    case PropKind::Fence: {
      const Vec3 e = d_.World(p.to);
      const Vec3 d(e.x - g.x, 0, e.z - g.z);
      const float len = glm::length(d);
      std::snprintf(key, sizeof key, "course/prop fence %.2f", len);
      if (!eng::MeshLibrary::Get(key)) eng::MeshLibrary::Add(key, meshes::Fence(len));
      // The fence mesh runs along +X.
      const float yaw = std::atan2(-d.z, d.x) * kDeg;
      AddScenery(Unique("Fence"), "fence", pos, yaw, 1, key, Renderer({"wood"}));
      break;
    }
  }
}

}  // namespace golf::course_assembly
