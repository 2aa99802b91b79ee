// The targets of the bonus courses: ring targets (the lucky shot's, and a mini-game's
// with multipliers), mini-game cups and zones. Each is painted on the floor in the
// colour of what it pays, with its multiplier written beside it, and decides through
// a trigger volume or the cup's floor (level/mini_game.h).
#include <cmath>

#include "course/course_assembly.h"
#include "course/course_meshes.h"
#include "course/course_style.h"
#include "platform/physics/layer_mask.h"

namespace golf::course_assembly {

namespace {

using eng::Color;

// Paint sits this far above the floor it is painted on; writing a little higher.
constexpr float kPaintLift = 0.006f;
constexpr float kWritingLift = 0.004f;
constexpr int kRingSegments = 64;

const Color kWhite = Color::Bytes(250, 250, 246);

// What a multiplier is painted in: the more it pays, the warmer.
Color MultiplierColour(int multiplier) {
  if (multiplier >= 10) return Color::Bytes(250, 196, 40);
  if (multiplier >= 6) return Color::Bytes(232, 72, 96);
  if (multiplier >= 4) return Color::Bytes(245, 142, 40);
  if (multiplier >= 3) return Color::Bytes(86, 190, 92);
  return Color::Bytes(70, 140, 230);
}

// Flat paint: triangles facing up, one colour per triangle.
class Paint {
 public:
  void Tri(Vec3 a, Vec3 b, Vec3 c, const Color& colour) {
    // Counter-clockwise seen from above, whichever way the corners were given.
    if (glm::cross(b - a, c - a).y < 0) std::swap(b, c);
    const auto first = static_cast<uint32_t>(mesh_->positions.size());
    for (const Vec3& p : {a, b, c}) {
      mesh_->positions.push_back(p);
      mesh_->normals.push_back(Vec3(0, 1, 0));
      mesh_->uvs.push_back({p.x, p.z});
      mesh_->colors.push_back(colour);
    }
    mesh_->indices.insert(mesh_->indices.end(), {first, first + 1, first + 2});
  }
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& colour) {
    Tri(a, b, c, colour);
    Tri(a, c, d, colour);
  }
  // A ring between two radii round `centre` (inner 0: a disc).
  void Annulus(const Vec3& centre, float inner, float outer, const Color& colour) {
    for (int i = 0; i < kRingSegments; ++i) {
      const float a0 = 2 * kPi * float(i) / kRingSegments;
      const float a1 = 2 * kPi * float(i + 1) / kRingSegments;
      const Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
      if (inner <= 0)
        Tri(centre, centre + d0 * outer, centre + d1 * outer, colour);
      else
        Quad(centre + d0 * inner, centre + d0 * outer, centre + d1 * outer, centre + d1 * inner,
             colour);
    }
  }
  // A bar from a to b of the given width, on the plane of a.
  void Stroke(const Vec3& a, const Vec3& b, float width, const Color& colour) {
    Vec3 side = glm::cross(b - a, Vec3(0, 1, 0));
    const float len = glm::length(side);
    if (len < 1e-6f) return;
    side *= 0.5f * width / len;
    Quad(a - side, b - side, b + side, a + side, colour);
  }
  // "x3", "x10": a multiplier written as the player reads it from the tee (letters
  // upright towards the far end), centred on `centre`, `height` tall.
  void Write(const std::string& text, const Vec3& centre, float height, const Color& colour) {
    const float w = height * 0.56f, t = height * 0.16f, gap = height * 0.18f;
    float total = 0;
    for (char ch : text) total += (ch == 'x' ? w * 0.85f : w) + gap;
    total -= gap;
    float x = centre.x - total * 0.5f;
    const float y = centre.y + kWritingLift;
    const float z0 = centre.z - height * 0.5f;
    for (char ch : text) {
      if (ch == 'x') {
        // A smaller cross standing on the baseline.
        const float s = w * 0.85f, h = height * 0.62f;
        Stroke({x, y, z0}, {x + s, y, z0 + h}, t, colour);
        Stroke({x, y, z0 + h}, {x + s, y, z0}, t, colour);
        x += s + gap;
        continue;
      }
      Digit(ch, x, y, z0, w, height, t, colour);
      x += w + gap;
    }
  }
  std::shared_ptr<eng::MeshData> Finish() { return std::move(mesh_); }

 private:
  // Seven strokes: a top, b top right, c bottom right, d bottom, e bottom left,
  // f top left, g middle.
  void Digit(char ch, float x, float y, float z, float w, float h, float t, const Color& colour) {
    static const char* const kSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                              "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    if (ch < '0' || ch > '9') return;
    auto bar = [&](float u0, float v0, float u1, float v1) {
      Quad({x + u0, y, z + v0}, {x + u1, y, z + v0}, {x + u1, y, z + v1}, {x + u0, y, z + v1},
           colour);
    };
    for (const char* s = kSegments[ch - '0']; *s; ++s) {
      switch (*s) {
        case 'a':
          bar(0, h - t, w, h);
          break;
        case 'b':
          bar(w - t, h * 0.5f, w, h);
          break;
        case 'c':
          bar(w - t, 0, w, h * 0.5f);
          break;
        case 'd':
          bar(0, 0, w, t);
          break;
        case 'e':
          bar(0, 0, t, h * 0.5f);
          break;
        case 'f':
          bar(0, h * 0.5f, t, h);
          break;
        case 'g':
          bar(0, h * 0.5f - t * 0.5f, w, h * 0.5f + t * 0.5f);
          break;
        default:
          break;
      }
    }
  }

  std::shared_ptr<eng::MeshData> mesh_ = std::make_shared<eng::MeshData>();
};

std::string Times(int multiplier) { return "x" + std::to_string(multiplier); }

}  // namespace

json& Builder::AddTrigger(const std::string& name, const std::string& kind, const std::string& tag,
                          const Vec3& pos, const Vec3& boundsMin, const Vec3& boundsMax) {
  json node{{"name", name},
            {"tag", tag},
            // A press on a ball resting inside must reach the ball.
            {"layer", eng::LayerMask::NameToLayer("Ignore Raycast")},
            {"static", true},
            {"position", V(pos / M::kContainerScale)},
            {"scale", V(Vec3(1.f / M::kContainerScale))},
            {"components", json::array()}};
  course_.push_back(std::move(node));
  // Listed without a tag: a trigger is not part of what the ball collides with.
  out_.pieces.push_back({name, kind, "", true, boundsMin, boundsMax});
  return course_.back();
}

void Builder::AddPaint(const std::string& name, const Vec3& pos,
                       std::shared_ptr<eng::MeshData> mesh) {
  json renderer{{"type", "MeshRenderer"},
                {"materials", json::array({style::Material("paint")})},
                {"castShadows", false}};
  AddScenery(name, "paint", pos, 0, 1, Mesh(name, std::move(mesh)), std::move(renderer));
}

void Builder::Build(const RingsPiece& p, const std::string&, unsigned) {
  const Vec3 g = d_.World(p.at);
  const Vec3 floor(g.x, FloorY(p.at, p.hasLevel, p.level), g.z);
  // The target's centre at the height of a resting ball's centre, so that the distance
  // to a ball at rest is its distance across the floor.
  const Vec3 centre = floor + Vec3(0, M::kBallRadius, 0);
  const float r[3] = {float(p.radii[0]), float(p.radii[1]), float(p.radii[2])};
  const bool lucky = d_.kind == CourseKind::LuckyShot;

  // Bands from the outside in, each a colour, with a white line on every radius.
  Paint paint;
  const Color bands[3] = {lucky ? Color::Bytes(250, 196, 40) : MultiplierColour(p.multipliers[0]),
                          lucky ? Color::Bytes(236, 86, 64) : MultiplierColour(p.multipliers[1]),
                          lucky ? Color::Bytes(70, 140, 230) : MultiplierColour(p.multipliers[2])};
  const float line = 0.05f;
  for (int i = 0; i < 3; ++i) {
    const float inner = i == 0 ? 0.f : r[i - 1] + line * 0.5f;
    paint.Annulus(Vec3(0), inner, r[i] - line * 0.5f, bands[i]);
    paint.Annulus(Vec3(0, kWritingLift * 0.5f, 0), r[i] - line * 0.5f, r[i] + line * 0.5f, kWhite);
  }
  if (!lucky) {
    // Each band's multiplier, on the side that faces the tee.
    paint.Write(Times(p.multipliers[0]), Vec3(0), std::min(0.55f, r[0] * 0.7f), kWhite);
    for (int i = 1; i < 3; ++i) {
      const float band = r[i] - r[i - 1];
      paint.Write(Times(p.multipliers[i]), Vec3(0, 0, -(r[i - 1] + r[i]) * 0.5f),
                  std::min(0.5f, band * 0.6f), kWhite);
    }
  }
  const std::string name = Unique(lucky ? "Target" : "Ring Target");
  AddPaint(name + " Paint", floor + Vec3(0, kPaintLift, 0), paint.Finish());

  if (lucky) {
    // The three rings the lucky shot is scored by, each a sphere whose radius is the
    // ring's, the target's centre with its sparkles, and the spot the camera opens on.
    const char* tags[3] = {"Small", "Medium", "Big"};
    const char* names[3] = {"Inner Ring", "Middle Ring", "Outer Ring"};
    for (int i = 0; i < 3; ++i) {
      json& ring =
          AddTrigger(names[i], "rings", tags[i], centre, centre - Vec3(r[i]), centre + Vec3(r[i]));
      ring["components"].push_back(
          json{{"type", "SphereCollider"}, {"radius", r[i]}, {"isTrigger", true}});
    }
    json sparkle{{"type", "ParticleSystem"},
                 {"materials", json::array({json{{"shader", "Particles"},
                                                 {"textures", {{"_BaseMap", "builtin/soft"}}}}})},
                 {"main.duration", 2.f},
                 {"main.loop", true},
                 {"main.startLifetime", json::array({1.0f, 1.8f})},
                 {"main.startSpeed", json::array({0.4f, 0.9f})},
                 {"main.startSize", json::array({0.08f, 0.16f})},
                 {"main.startColor",
                  json::array({json::array({1, 0.9f, 0.4f, 0.9f}), json::array({1, 1, 1, 0.8f})})},
                 {"main.gravityModifier", -0.05f},
                 {"main.simulationSpace", "World"},
                 {"emission.rateOverTime", 10},
                 {"shape.shapeType", "Circle"},
                 {"shape.radius", r[0] * 0.6f},
                 {"colorOverLifetime.enabled", true}};
    rootChildren_.push_back(
        json{{"name", "LS_VFX"},
             {"tag", tags::kLuckyShotEffect},
             {"static", true},
             {"position", V(centre)},
             {"children", json::array({json{{"name", "Sparkles"},
                                            {"rotation", V(Vec3(-90, 0, 0))},
                                            {"components", json::array({sparkle})}}})}});
    rootChildren_.push_back(json{
        {"name", "Pot Area"}, {"tag", tags::kPotArea}, {"static", true}, {"position", V(floor)}});
    out_.cup = floor;
    return;
  }
  json& target =
      AddTrigger(name, "rings", "Untagged", centre, centre - Vec3(r[2]), centre + Vec3(r[2]));
  target["components"].push_back(
      json{{"type", "SphereCollider"}, {"radius", r[2]}, {"isTrigger", true}});
  target["components"].push_back(json{{"type", "MiniGameLuckyShot"},
                                      {"_miniGame", "/"},
                                      {"_radiusSmall", p.radii[0]},
                                      {"_radiusMedium", p.radii[1]},
                                      {"_radiusLarge", p.radii[2]},
                                      {"_multiplierSmall", p.multipliers[0]},
                                      {"_multiplierMedium", p.multipliers[1]},
                                      {"_multiplierLarge", p.multipliers[2]}});
}

void Builder::Build(const CupPiece& p, const std::string&, unsigned) {
  const Vec3 rim = BuildCupTile(p.col, p.row);
  const float rc = M::kCupRadius, depth = M::kCupDepth;
  const std::string name = Unique("Bonus Cup");
  // Its floor is a playing surface like the fairway's; it is no "Hole", so dropping
  // in ends no level by itself: the cup tells the mini-game.
  json& cup = AddTagged(name, "cup", tags::kGround, true, rim, Vec3(0),
                        rim - Vec3(rc, depth + 0.1f, rc), rim + Vec3(rc, 0, rc));
  AddCupBody(cup, rim, p.row, name);
  cup["components"].push_back(
      json{{"type", "MiniGamePot"}, {"_miniGame", "/"}, {"_multiplier", p.multiplier}});
  cup["children"] = json::array({json{
      {"name", "Flag"},
      {"position", V(Vec3(0, -depth, 0))},
      {"components", json::array({Filter(FlagMesh(depth + 1.1f)), Renderer({"pole", "flag"})})}}});

  // A collar in the multiplier's colour round the opening, and the multiplier on the
  // fairway in front of it.
  Paint paint;
  paint.Annulus(Vec3(0), rc * 1.08f, S_ * 0.48f, MultiplierColour(p.multiplier));
  // Large enough to be read from the tee across the whole course.
  paint.Write(Times(p.multiplier), Vec3(0, 0, -S_ * 0.8f), S_ * 0.5f, kWhite);
  AddPaint(name + " Paint", rim + Vec3(0, kPaintLift, 0), paint.Finish());
}

void Builder::Build(const ZonePiece& p, const std::string&, unsigned) {
  const Vec3 a = d_.World(p.from), b = d_.World(p.to);
  const GridPoint mid{(p.from.col + p.to.col) * 0.5f, (p.from.row + p.to.row) * 0.5f};
  const float floor = FloorY(mid, p.hasLevel, p.level);
  const Vec3 mn(std::min(a.x, b.x), floor, std::min(a.z, b.z));
  const Vec3 mx(std::max(a.x, b.x), floor + p.height, std::max(a.z, b.z));
  const Vec3 centre = (mn + mx) * 0.5f;
  const std::string name = Unique("Zone");
  json& zone = AddTrigger(name, "zone", "Untagged", centre, mn, mx);
  zone["components"].push_back(json{
      {"type", "BoxCollider"}, {"center", V(Vec3(0))}, {"size", V(mx - mn)}, {"isTrigger", true}});
  zone["components"].push_back(
      json{{"type", "MiniGameTrigger"}, {"_miniGame", "/"}, {"_multiplier", p.multiplier}});

  // The area in its colour inside a white frame, the multiplier in the middle.
  Paint paint;
  const float hx = (mx.x - mn.x) * 0.5f, hz = (mx.z - mn.z) * 0.5f, frame = 0.06f;
  const Color colour = MultiplierColour(p.multiplier);
  paint.Quad({-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, kWhite);
  paint.Quad({-hx + frame, kWritingLift * 0.5f, -hz + frame},
             {hx - frame, kWritingLift * 0.5f, -hz + frame},
             {hx - frame, kWritingLift * 0.5f, hz - frame},
             {-hx + frame, kWritingLift * 0.5f, hz - frame}, colour);
  paint.Write(Times(p.multiplier), Vec3(0, kWritingLift * 0.5f, 0),
              std::min(0.6f, std::min(hx, hz) * 1.1f), kWhite);
  AddPaint(name + " Paint", Vec3(centre.x, floor + kPaintLift, centre.z), paint.Finish());
}

}  // namespace golf::course_assembly
