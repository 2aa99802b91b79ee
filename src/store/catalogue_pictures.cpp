/*
 * Draws the store's pictures of kits, trails and coin offers in software, from the same templates
 * and materials the catalogue records name. A picture name is first matched to a record, which
 * gives a plan: a size, a text key holding what the drawing depends on, and a function that draws.
 * Make, registered as a texture generator, hashes that key into a file name and draws only when no
 * usable file exists; Draw skips the cache. The warm-up component asks for the pictures one frame
 * apart. The catalogue instance must exist by then, or no name finds a record.
 */
#include "store/catalogue_pictures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/coroutine.h"
#include "platform/core/log.h"
#include "platform/core/mesh_data.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/render/material.h"
#include "platform/render/software_raster.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite_shapes.h"
#include "platform/ui/ui_sprites.h"
#include "store/coin_offer.h"
#include "store/kit.h"
#include "store/so_reference.h"
#include "store/trail.h"

namespace golf::catalogue_pictures {

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Mat4;
using eng::Vec2;
using eng::Vec3;
using nlohmann::json;

// Bumped whenever the drawing changes, so cached pictures are drawn again.
constexpr int kDrawingVersion = 2;

// One mesh of a picture, where it stands and how it looks.
struct Part {
  std::string mesh;
  Mat4 model{1};
  Color color = Color::White();
  float smoothness = 0.f;
  bool lit = true;
};

// What a picture shows; drawn by `draw`, and described by `key` for the cache.
struct Plan {
  int size = kCardSize;
  // Whatever changes the drawing must show up here, or an outdated file would be taken from the
  // cache.
  std::string key;
  // Left empty when no record matches the name; callers test this to tell a missing record from a
  // failed drawing.
  std::function<std::shared_ptr<eng::Texture>()> draw;
};

// Without a material the part keeps its defaults: white, no smoothness, lit.
Part Surface(Part p, const std::shared_ptr<eng::Material>& m) {
  if (!m) return p;
  if (m->HasProperty("_BaseColor")) p.color = m->color();
  p.smoothness = m->GetFloat("_Smoothness");
  p.lit = m->shader() == "Lit";
  return p;
}

// The meshes of a model template, with their world poses under `parent`.
void Walk(const json& node, const Mat4& parent, std::vector<Part>& out, int depth = 0) {
  // The depth limit ends the walk when templates nest without end; nodes deeper than 16 are
  // dropped silently.
  if (depth > 16 || !node.is_object()) return;
  json j = node;
  if (node.contains("template") && node["template"].is_string()) {
    // The referenced template takes the node's place, and only the four members below are carried
    // over from the node itself.
    j = eng::Resources::LoadTemplate(node["template"].get<std::string>());
    for (const char* key : {"position", "rotation", "scale", "active"})
      if (node.contains(key)) j[key] = node[key];
  }
  // Returning here drops the children too, so an inactive node hides its whole subtree.
  if (j.contains("active") && j["active"].is_boolean() && !j["active"].get<bool>()) return;
  Vec3 position(0), scale(1);
  eng::Quat rotation(1, 0, 0, 0);
  if (j.contains("position")) eng::FieldCodec<Vec3>::Read(j["position"], position, nullptr);
  if (j.contains("rotation")) eng::FieldCodec<eng::Quat>::Read(j["rotation"], rotation, nullptr);
  if (j.contains("scale")) eng::FieldCodec<Vec3>::Read(j["scale"], scale, nullptr);
  // Read from right to left: a point is scaled, then rotated, then moved, and only then placed by
  // the parent.
  const Mat4 model = parent * glm::translate(Mat4(1), position) * glm::mat4_cast(rotation) *
                     glm::scale(Mat4(1), scale);
  std::string mesh;
  std::shared_ptr<eng::Material> material;
  // Components may come in any order, so mesh and material are gathered first and joined after the
  // loop.
  for (const json& c : j.value("components", json::array())) {
    const std::string type = c.value("type", "");
    if (type == "MeshFilter" && c.contains("mesh") && c["mesh"].is_string())
      mesh = c["mesh"].get<std::string>();
    // Only the first material counts, since a part has a single colour.
    if (type == "MeshRenderer" && c.contains("materials") && c["materials"].is_array() &&
        !c["materials"].empty())
      eng::FieldCodec<std::shared_ptr<eng::Material>>::Read(c["materials"][0], material, nullptr);
  }
  if (!mesh.empty()) out.push_back(Surface({mesh, model}, material));
  for (const json& child : j.value("children", json::array())) Walk(child, model, out, depth + 1);
}

std::vector<Part> ModelParts(const eng::TemplateRef& prefab, const Mat4& pose) {
  std::vector<Part> parts;
  if (!prefab.empty()) Walk(eng::Resources::LoadTemplate(prefab.path), pose, parts);
  return parts;
}

// Builds the cache key's text with five significant digits, so smaller differences share a
// picture. Meshes enter by name only: new geometry under an old name needs a new kDrawingVersion.
std::string Describe(const std::vector<Part>& parts) {
  std::ostringstream s;
  s.precision(5);
  for (const Part& p : parts) {
    s << p.mesh << '|' << p.color.r << ',' << p.color.g << ',' << p.color.b << ',' << p.color.a
      << '|' << p.smoothness << '|' << p.lit << '|';
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) s << p.model[c][r] << ',';
    s << ';';
  }
  return s.str();
}

// Draws the parts from a three-quarter view, framed to fill the picture, over a soft
// shadow at the ground point `shadowAt`.
std::shared_ptr<eng::Texture> Shoot(const std::vector<Part>& parts, int size, Vec3 eye, Vec3 centre,
                                    const std::vector<Vec3>& shadows, float shadowRadius,
                                    float frameBelow = 1e9f) {
  eng::SoftwareRaster r(size, size);
  // The view must be set before FitView adjusts it and before Project uses it.
  r.SetView(glm::lookAt(eye, centre, Vec3(0, 1, 0)),
            glm::perspective(glm::radians(28.f), 1.f, 0.05f, 50.f));
  std::vector<Vec3> points;
  std::vector<std::pair<std::shared_ptr<eng::MeshData>, const Part*>> meshes;
  for (const Part& p : parts) {
    // A mesh the library does not have is left out, and the rest of the picture is still drawn.
    auto mesh = eng::MeshLibrary::Get(p.mesh);
    if (!mesh) continue;
    meshes.emplace_back(mesh, &p);
    for (const Vec3& v : mesh->positions) {
      const Vec3 world(p.model * eng::Vec4(v, 1));
      if (world.y <= frameBelow) points.push_back(world);  // what rises higher may leave the frame
    }
  }
  // Framing comes before the shadows, because their place and size in pixels are measured through
  // the fitted view.
  r.FitView(points, 0.07f);
  for (const Vec3& at : shadows) {
    const Vec3 c = r.Project(at);
    // The radius in pixels is the distance between the projected centre and a point shadowRadius
    // to its side, and never less than 4, so a shadow stays visible in a small picture.
    const Vec3 edge = r.Project(at + Vec3(shadowRadius, 0, 0));
    const float radius = std::max(4.f, glm::length(Vec2(edge) - Vec2(c)));
    r.FillDisc(Vec2(c) + Vec2(0, -radius * 0.12f), radius * 1.1f, Color(0.05f, 0.05f, 0.12f, 0.35f),
               1.f);
  }
  // The meshes come after the shadows so that they cover them.
  for (auto& [mesh, p] : meshes) r.DrawMesh(*mesh, p->model, {p->color, p->smoothness, p->lit});
  return r.Resolve();
}

// The kit's ball in front of its club's head, the shaft rising to the right.
std::vector<Part> KitParts(const Kit& kit) {
  // The club is turned 18 degrees about its upright axis, then leaned 24 degrees to the right,
  // then moved behind the ball.
  const Mat4 clubPose = glm::translate(Mat4(1), Vec3(0.16f, 0, -0.1f)) *
                        glm::rotate(Mat4(1), glm::radians(-24.f), Vec3(0, 0, 1)) *
                        glm::rotate(Mat4(1), glm::radians(-18.f), Vec3(0, 1, 0));
  const Mat4 ballPose = glm::translate(Mat4(1), Vec3(-0.2f, 0, 0.24f));
  std::vector<Part> parts;
  // A prefab is used only if the kit both asks for one and names it; otherwise the stock mesh
  // wears the kit's material. The ball below follows the same rule.
  if (kit.clubType == Kit::ClubType::GAMEOBJECT && !kit.clubPrefab.empty())
    parts = ModelParts(kit.clubPrefab, clubPose);
  else
    parts.push_back(Surface({"ball/club", clubPose}, kit.clubMaterial));
  if (kit.ballType == Kit::BallType::GAMEOBJECT && !kit.ballPrefab.empty()) {
    auto ball = ModelParts(kit.ballPrefab, ballPose);
    parts.insert(parts.end(), ball.begin(), ball.end());
  } else {
    parts.push_back(Surface({"ball/ball", ballPose}, kit.ballMaterial));
  }
  return parts;
}

std::shared_ptr<eng::Texture> DrawKit(const std::vector<Part>& parts, bool locked) {
  // The only shadow is the ball's: the same x and z as ballPose, and 0.2, the ball's radius,
  // lower.
  auto picture = Shoot(parts, kCardSize, Vec3(0.5f, 0.62f, 2.6f), Vec3(0, 0.32f, 0),
                       {Vec3(-0.2f, -0.2f, 0.24f)}, 0.22f);
  if (!locked) return picture;
  // Locked: a cool, dim silhouette of the same picture.
  for (int y = 0; y < picture->height(); ++y)
    for (int x = 0; x < picture->width(); ++x) {
      const Color c = picture->GetPixel(x, y);
      // Brightness replaces hue: white (1) becomes 0.38, 0.39, 0.45 and black becomes 0.08, 0.09,
      // 0.13. Alpha is kept, so the outline stays the same.
      const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
      picture->SetPixel(x, y,
                        Color(0.08f + lum * 0.3f, 0.09f + lum * 0.3f, 0.13f + lum * 0.32f, c.a));
    }
  picture->Apply();
  return picture;
}

// These defaults stand for whatever a prefab leaves out, and for a trail with no prefab at all.
struct TrailLook {
  Color start = Color::White(), end = Color(1, 1, 1, 0);
  float startWidth = 0.3f, endWidth = 0.f;
  bool sparkles = false;
  Color sparkA = Color::White(), sparkB = Color::White();
  float sparkMin = 0.04f, sparkMax = 0.1f;
};

// Takes one colour or a list of them: [1,0,0,1] sets both ends to red, while [[1,0,0,1],[0,0,1,1]]
// gives red and blue. A list of one also sets both.
void ReadColorRange(const json& j, Color& a, Color& b) {
  if (j.is_array() && !j.empty() && j[0].is_array()) {
    eng::FieldCodec<Color>::Read(j[0], a, nullptr);
    b = a;
    if (j.size() > 1) eng::FieldCodec<Color>::Read(j[1], b, nullptr);
  } else {
    eng::FieldCodec<Color>::Read(j, a, nullptr);
    b = a;
  }
}

// A node is read before its children and later values overwrite earlier ones, so the last trail
// renderer met decides each member it sets.
void ReadLook(const json& node, TrailLook& look, int depth = 0) {
  if (depth > 16 || !node.is_object()) return;
  for (const json& c : node.value("components", json::array())) {
    const std::string type = c.value("type", "");
    if (type == "TrailRenderer") {
      if (c.contains("startColor"))
        eng::FieldCodec<Color>::Read(c["startColor"], look.start, nullptr);
      if (c.contains("endColor")) eng::FieldCodec<Color>::Read(c["endColor"], look.end, nullptr);
      look.startWidth = c.value("startWidth", look.startWidth);
      look.endWidth = c.value("endWidth", look.endWidth);
    } else if (type == "ParticleSystem") {
      look.sparkles = true;
      if (c.contains("main.startColor"))
        ReadColorRange(c["main.startColor"], look.sparkA, look.sparkB);
      if (c.contains("main.startSize")) {
        const json& s = c["main.startSize"];
        // A pair is a range and a single number sets both ends; any other shape leaves the sizes
        // as they were.
        if (s.is_array() && s.size() == 2) {
          look.sparkMin = s[0].get<float>();
          look.sparkMax = s[1].get<float>();
        } else if (s.is_number()) {
          look.sparkMin = look.sparkMax = s.get<float>();
        }
      }
    }
  }
  for (const json& child : node.value("children", json::array())) ReadLook(child, look, depth + 1);
}

// The sparkles' alpha is left out because DrawTrail replaces it with its own. Nineteen values of
// at most 12 characters fit the buffer easily.
std::string Describe(const TrailLook& l) {
  char text[512];
  std::snprintf(text, sizeof text, "%g,%g,%g,%g|%g,%g,%g,%g|%g|%g|%d|%g,%g,%g|%g,%g,%g|%g|%g",
                l.start.r, l.start.g, l.start.b, l.start.a, l.end.r, l.end.g, l.end.b, l.end.a,
                l.startWidth, l.endWidth, l.sparkles, l.sparkA.r, l.sparkA.g, l.sparkA.b,
                l.sparkB.r, l.sparkB.g, l.sparkB.b, l.sparkMin, l.sparkMax);
  return text;
}

Color Mix(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
               a.a + (b.a - a.a) * t);
}

// The trail streaming behind a ball that flies in from the lower left.
std::shared_ptr<eng::Texture> DrawTrail(const TrailLook& look, int size, uint32_t seed) {
  eng::SoftwareRaster r(size, size);
  const float w = float(size);
  // Points of a quadratic curve, as fractions of the size, so icon and card show the same shape.
  // The middle one only pulls the curve upwards: halfway along, it passes through about (0.41,
  // 0.66), not (0.42, 0.92).
  const Vec2 p0(0.05f * w, 0.22f * w), p1(0.42f * w, 0.92f * w), p2(0.74f * w, 0.56f * w);
  const float ballRadius = 0.13f * w;
  // Turns world units into pixels, 0.65 of the picture's size per unit: the default start width of
  // 0.3 becomes 0.195 of the picture beside a ball 0.26 across.
  const float perUnit = ballRadius / 0.2f;  // the game's ball is 0.2 across its radius
  auto at = [&](float t) { return (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2; };
  // The tiny added vector guards against normalizing a zero length, which would give NaN.
  auto tangent = [&](float t) {
    return glm::normalize(2 * (1 - t) * (p1 - p0) + 2 * t * (p2 - p1) + Vec2(1e-4f));
  };
  // t runs from the tail (0) to the ball (1): the trail's end to its start.
  auto strip = [&](float widthScale, float alphaScale, bool additive, Color tint, bool useTint) {
    constexpr int kSteps = 56;
    for (int i = 0; i < kSteps; ++i) {
      const float t0 = float(i) / kSteps, t1 = float(i + 1) / kSteps;
      auto edge = [&](float t, Vec2& left, Vec2& right, Color& c) {
        const float width =
            (look.endWidth + (look.startWidth - look.endWidth) * t) * perUnit * widthScale;
        // The tangent turned a quarter turn; half the width goes to each side of the curve.
        const Vec2 n(-tangent(t).y, tangent(t).x);
        left = at(t) + n * width * 0.5f;
        right = at(t) - n * width * 0.5f;
        // A tinted strip fades with the square of t, so halfway along it has a quarter of its
        // alpha; the others blend from the end colour to the start colour.
        c = useTint ? Color(tint.r, tint.g, tint.b, tint.a * t * t) : Mix(look.end, look.start, t);
        c.a = std::clamp(c.a * alphaScale, 0.f, 1.f);
      };
      Vec2 l0, r0, l1, r1;
      Color c0, c1;
      edge(t0, l0, r0, c0);
      edge(t1, l1, r1, c1);
      // Two triangles make one piece of the strip. Each piece starts at the t where the one before
      // ended, so no gaps open between them.
      r.FillTriangle(l0, r0, r1, c0, c0, c1, additive);
      r.FillTriangle(l0, r1, l1, c0, c1, c1, additive);
    }
  };
  // Widest first, so that each narrower strip lies over the one before.
  strip(2.2f, 0.28f, true, {}, false);               // glow
  strip(1.f, 1.f, false, {}, false);                 // the ribbon
  strip(0.32f, 0.75f, false, Color::White(), true);  // its bright core
  if (look.sparkles) {
    // Its own sequence, so a trail's sparkles fall the same in every picture.
    uint32_t state = seed | 1u;
    // A xorshift generator giving 0 to 1, both included. From zero it would return zero forever,
    // hence the low bit set in the seed.
    auto value = [&state] {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return float(state % 10000u) / 9999.f;
    };
    for (int i = 0; i < 30; ++i) {
      // The power below 1 crowds sparkles towards the ball: a middle value of 0.5 lands at t =
      // 0.67 rather than 0.58. Each value() call advances the sequence, so adding or reordering
      // calls moves the sparkles.
      const float t = 0.18f + 0.8f * std::pow(value(), 0.7f);
      const Vec2 n(-tangent(t).y, tangent(t).x);
      // Up to 0.9 of the start width to either side, so some sparkles fall outside the ribbon,
      // whose edge is at 0.5.
      const float spread = (look.startWidth * perUnit) * (value() - 0.5f) * 1.8f;
      const Vec2 p = at(t) + n * spread;
      const float radius =
          (look.sparkMin + (look.sparkMax - look.sparkMin) * value()) * perUnit * 0.6f;
      Color c = Mix(look.sparkA, look.sparkB, value());
      c.a = 0.35f + 0.65f * t;
      r.FillDisc(p, radius * 2.2f, Color(c.r, c.g, c.b, c.a * 0.45f), 1.f, true);
      r.FillDisc(p, radius * 0.7f, Color(1, 1, 1, c.a), 0.3f);
    }
  }
  // The ball at the trail's head, seen straight on.
  auto ball = eng::MeshLibrary::Get("ball/ball");
  if (ball) {
    // This view measures in world units from the lower left corner, so dividing p2 by perUnit puts
    // the ball exactly at the trail's end.
    r.SetView(glm::lookAt(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 1, 0)),
              glm::ortho(0.f, w / perUnit, 0.f, w / perUnit, 0.1f, 10.f));
    r.FillDisc(p2, ballRadius * 1.6f, Color(look.start.r, look.start.g, look.start.b, 0.35f), 1.f,
               true);
    r.DrawMesh(*ball, glm::translate(Mat4(1), Vec3(p2 / perUnit, 0)), {Color::White(), 0.55f});
  }
  return r.Resolve();
}

// The game's coin (the counter's and the burst's), seen face on: a darker rim around
// the face and its raised star, in the coin gold, over the burst coin's warm shadow. A
// thin deeper edge keeps the coins of a pile apart.
void DrawCoin(eng::SoftwareRaster& r, Vec2 centre, float radius) {
  const Color gold = Color::Bytes(255, 198, 41);
  auto shade = [&gold](float k) { return Color(gold.r * k, gold.g * k, gold.b * k, 1.f); };
  r.FillDisc(centre + Vec2(0.05f, -0.07f) * radius, radius, Color(0.35f, 0.2f, 0.f, 0.5f));
  // Each smaller disc covers all but a ring of the one before, which leaves the edge, the rim and
  // the face.
  r.FillDisc(centre, radius, shade(0.6f));
  r.FillDisc(centre, radius * 0.95f, shade(0.78f));
  r.FillDisc(centre, radius * 0.82f, shade(1.f));
  const std::vector<Vec2> star = eng::sdf::StarPoints(0.533f, 0.233f, Vec2(0, -0.033f));
  const Color starShade = shade(0.8f);
  // A fan from the star's own centre fills its notches correctly; the modulo joins the last point
  // to the first.
  for (size_t i = 0; i < star.size(); ++i)
    r.FillTriangle(centre + Vec2(0, -0.033f) * radius, centre + star[i] * radius,
                   centre + star[(i + 1) % star.size()] * radius, starShade, starShade, starShade);
}

// How many coins an offer's picture shows: more for a bigger offer.
int CoinRows(int position) { return std::clamp(position, 0, 4) + 1; }

// A heap of coins in rows, one fewer a row upwards: a single big coin for the first
// (free) offer, 15 for the fifth. The lower rows lie in front.
std::shared_ptr<eng::Texture> DrawCoinPile(int rows, int size) {
  eng::SoftwareRaster r(size, size);
  const float w = float(size);
  // A bottom row of n coins spaced 1.8 radii apart is 1.8n + 0.2 radii wide, and it should fill
  // 0.92 of the picture: five rows give a radius of 0.1. A lone coin is kept a little smaller.
  const float radius = rows == 1 ? 0.42f : 0.92f / (1.8f * float(rows) + 0.2f);
  const float step = 1.8f * radius, rise = 1.45f * radius;
  const float height = float(rows - 1) * rise + 2.f * radius;
  // Centres the heap vertically and gives the centre of the lowest row: with five rows the height
  // is 0.78, so the row sits at 0.21.
  const float bottom = 0.5f - height * 0.5f + radius;
  // From the top row down, so that lower coins are painted over those behind.
  for (int row = rows - 1; row >= 0; --row) {
    const int count = rows - row;
    for (int i = 0; i < count; ++i) {
      const float x = 0.5f + (float(i) - float(count - 1) * 0.5f) * step;
      DrawCoin(r, Vec2(x, bottom + float(row) * rise) * w, radius * w);
    }
  }
  return r.Resolve();
}

// Searches kits, then trails, then coin offers, and the first match wins. Nothing is drawn yet:
// the functions hold their own data, so they do not need the records later.
Plan PlanFor(const std::string& name) {
  Plan plan;
  const SO_Reference* cat = SO_Reference::instance.get();
  if (!cat) return plan;
  for (const auto& kit : cat->kits) {
    if (!kit || (name != kit->unlockedImage && name != kit->lockedImage)) continue;
    // A kit that uses one name for both images gets the unlocked picture.
    const bool locked = name == kit->lockedImage && name != kit->unlockedImage;
    auto parts = std::make_shared<std::vector<Part>>(KitParts(*kit));
    // Both pictures of a kit have the same parts, so the key must say which one it is.
    plan.key = std::string("kit|") + (locked ? "locked|" : "unlocked|") + Describe(*parts);
    plan.draw = [parts, locked] { return DrawKit(*parts, locked); };
    return plan;
  }
  for (const auto& trail : cat->trails) {
    if (!trail || (name != trail->Render() && name != trail->Icon())) continue;
    TrailLook look;
    if (!trail->Prefab().empty())
      ReadLook(eng::Resources::LoadTemplate(trail->Prefab().path), look);
    plan.size = name == trail->Render() ? kCardSize : kIconSize;
    // The value of std::hash depends on the standard library, so the seed goes into the key: other
    // sparkles get another file.
    const uint32_t seed = uint32_t(std::hash<std::string>{}(trail->Key()));
    plan.key = "trail|" + Describe(look) + "|" + std::to_string(seed);
    plan.draw = [look, size = plan.size, seed] { return DrawTrail(look, size, seed); };
    return plan;
  }
  for (size_t i = 0; i < cat->coinOffers.size(); ++i) {
    const auto& offer = cat->coinOffers[i];
    if (!offer || name != offer->image) continue;
    // The offer's place in the list sets the size of the heap, not its contents; from the fifth
    // offer on it stays at five rows.
    const int rows = CoinRows(int(i));
    plan.key = "coins|face on|" + std::to_string(rows);
    plan.draw = [rows] { return DrawCoinPile(rows, kCardSize); };
    return plan;
  }
  return plan;
}

// The 64-bit FNV-1a hash, written out here so that file names stay the same from one run or build
// to the next. The buffer holds 16 hex digits and the terminator.
std::string Hash(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// Null passes through. Clamping keeps the opposite edge from bleeding in when the picture is
// filtered.
std::shared_ptr<eng::Texture> Named(std::shared_ptr<eng::Texture> t, const std::string& name) {
  if (t) {
    t->name = name;
    t->wrapMode = eng::WrapMode::Clamp;
  }
  return t;
}

// The value is never read; its initializer is there to register Make at program start.
[[maybe_unused]] const bool kRegistered = [] {
  eng::Texture::AddGenerator(kPrefix, &Make);
  return true;
}();

}  // namespace

std::vector<std::string> Names() {
  std::vector<std::string> names;
  const SO_Reference* cat = SO_Reference::instance.get();
  if (!cat) return names;
  for (const auto& kit : cat->kits)
    if (kit) names.insert(names.end(), {kit->unlockedImage, kit->lockedImage});
  for (const auto& trail : cat->trails)
    if (trail) names.insert(names.end(), {trail->Render(), trail->Icon()});
  for (const auto& offer : cat->coinOffers)
    if (offer) names.push_back(offer->image);
  // Images without the prefix are not drawn by this code, so they are dropped.
  std::erase_if(names, [](const std::string& n) { return !n.starts_with(kPrefix); });
  return names;
}

std::shared_ptr<eng::Texture> DrawKitPicture(const Kit& kit, bool locked) {
  return DrawKit(KitParts(kit), locked);
}

// The seed is computed as in PlanFor, so the sparkles fall as they do in the cached picture,
// whatever the size.
std::shared_ptr<eng::Texture> DrawTrailPicture(const Trail& trail, int size) {
  TrailLook look;
  if (!trail.Prefab().empty()) ReadLook(eng::Resources::LoadTemplate(trail.Prefab().path), look);
  return DrawTrail(look, size, uint32_t(std::hash<std::string>{}(trail.Key())));
}

fs::path CacheDirectory() { return eng::Application::cachePath() / "pictures"; }

// Draws afresh each time and leaves the disk cache alone. A failure is logged as an error and an
// unknown name as a warning; both return null.
std::shared_ptr<eng::Texture> Draw(const std::string& name) {
  try {
    Plan plan = PlanFor(name);
    if (plan.draw) return Named(plan.draw(), name);
  } catch (const std::exception& e) {
    eng::Log::Error("store", "picture '", name, "' cannot be drawn: ", e.what());
    return nullptr;
  }
  eng::Log::Warning("store", "no catalogue record shows the picture '", name, "'");
  return nullptr;
}

std::shared_ptr<eng::Texture> Make(const std::string& name) {
  Plan plan;
  try {
    plan = PlanFor(name);
  } catch (const std::exception& e) {
    eng::Log::Error("store", "picture '", name, "' cannot be drawn: ", e.what());
    return nullptr;
  }
  if (!plan.draw) {
    eng::Log::Warning("store", "no catalogue record shows the picture '", name, "'");
    return nullptr;
  }
  // Version, size and key all shape the name, so a change in one of them leads to a new file
  // instead of an outdated hit.
  const fs::path file =
      CacheDirectory() /
      (Hash(std::to_string(kDrawingVersion) + "|" + std::to_string(plan.size) + "|" + plan.key) +
       ".png");
  // With an error code the file calls report trouble instead of throwing; a failed check simply
  // means drawing again.
  std::error_code ec;
  if (fs::exists(file, ec)) {
    auto cached = eng::Texture::LoadFromFile(file);
    // A file that does not load or has the wrong size falls through to a new drawing, which then
    // replaces it.
    if (cached && cached->width() == plan.size && cached->height() == plan.size)
      return Named(cached, name);
    eng::Log::Warning("store", "cached picture ", file.string(), " is unusable; drawing it again");
  }
  std::shared_ptr<eng::Texture> picture;
  try {
    picture = plan.draw();
  } catch (const std::exception& e) {
    eng::Log::Error("store", "picture '", name, "' cannot be drawn: ", e.what());
    return nullptr;
  }
  if (!picture) return nullptr;
  fs::create_directories(file.parent_path(), ec);
  // Written whole under another name first, so a cut-off write is never read.
  const fs::path part = file.string() + ".tmp";
  // Here ec still holds the result of creating the directory. If saving or renaming fails, the
  // picture is returned all the same and only the caching is lost.
  if (!ec && picture->SavePng(part)) fs::rename(part, file, ec);
  return Named(picture, name);
}

}  // namespace golf::catalogue_pictures

namespace golf {

namespace {
eng::TypeRegistration<CataloguePicturesWarmUp> warmUpReg("CataloguePicturesWarmUp", [](auto&) {});
}  // namespace

void CataloguePicturesWarmUp::Start() { StartCoroutine(WarmUp()); }

eng::Routine CataloguePicturesWarmUp::WarmUp() {
  // Pictures are cached by name (the sprites too): a later ask costs nothing.
  for (const std::string& name : catalogue_pictures::Names()) {
    // Waiting before each picture, the first included, spreads the drawing out at one picture a
    // frame instead of stalling Start.
    co_await eng::NextFrame{};
    eng::UiSprites::Get(name);
  }
}

}  // namespace golf
