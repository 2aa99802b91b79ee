/*
 * Draws round avatar faces from distance functions and registers each one as a UI sprite named
 * after its index. Looks lists what each face wears, AddFace joins that to the shared face, and
 * MakePictures numbers the results. The first call of AvatarPictures does all this once, and a
 * constant at the end makes that call during static initialisation. The shape functions are above
 * zero inside a shape, which is what the shading tests rely on.
 */
#include "opponent/match_avatars.h"

#include <functional>

#include "platform/ui/sprite_shapes.h"
#include "platform/ui/ui_sprites.h"

namespace golf::match {

namespace {

using namespace eng::sdf;  // NOLINT: the faces are written in the shapes' own terms

constexpr float kFeature = 0.22f;   // eyes and mouth
constexpr float kAccessory = 0.7f;  // hats, ears, bows
constexpr float kCheek = 0.86f;

const V2 kFaceCentre(0, -0.14f);
constexpr float kFaceRadius = 0.62f;

float Face(V2 p) { return Circle(p, kFaceCentre, kFaceRadius); }

// Eyes, a smile and soft cheeks, as brightness inside the face.
float FaceShade(V2 p) {
  const V2 eyeL(-0.22f, -0.04f), eyeR(0.22f, -0.04f);
  if (Circle(p, eyeL, 0.085f) > 0 || Circle(p, eyeR, 0.085f) > 0) return kFeature;
  // The arc runs from 216 to 324 degrees, the lower part of its circle, so its ends turn up.
  if (Arc(p - V2(0, -0.16f), 0.24f, 0.07f, kPi * 1.2f, kPi * 1.8f) > 0) return kFeature;
  if (Circle(p, V2(-0.38f, -0.26f), 0.09f) > 0 || Circle(p, V2(0.38f, -0.26f), 0.09f) > 0)
    return kCheek;
  return 1.f;
}

// The accessory is called without a test, so every look must set one; the overlay may stay empty
// because AddFace checks it first.
struct Look {
  std::function<float(V2)> accessory;          // outside or over the face
  std::function<float(V2)> overlay = nullptr;  // drawn on the face (glasses)
};

void AddFace(const std::string& name, Look look) {
  eng::DrawnSprite s;
  // Each closure keeps its own copy of the look, as both outlive this call. The overlay is not
  // part of the outline: it can darken the face but not extend it.
  s.distance = [look](V2 p) { return Union(Face(p), look.accessory(p)); };
  s.shade = [look](V2 p) {
    // The order decides what covers what: overlay first, then accessory, then the plain face.
    if (look.overlay && look.overlay(p) > 0) return kFeature;
    if (look.accessory(p) > 0) return kAccessory;
    return FaceShade(p);
  };
  eng::UiSprites::Add(name, std::move(s));
}

std::vector<Look> Looks() {
  return {
      // A cap with its peak to the side.
      {[](V2 p) {
        return Union(Cut(Circle(p, V2(0, 0.2f), 0.6f), Box(p, V2(0, -0.2f), V2(1, 0.42f))),
                     Box(p, V2(0.45f, 0.24f), V2(0.42f, 0.06f), 0.05f));
      }},
      // A crown.
      {[](V2 p) {
        return Polygon(p, {{-0.5f, 0.32f},
                           {0.5f, 0.32f},
                           {0.56f, 0.9f},
                           {0.28f, 0.6f},
                           {0.f, 0.94f},
                           {-0.28f, 0.6f},
                           {-0.56f, 0.9f}});
      }},
      // Two bunches of hair with bows.
      {[](V2 p) {
        // The bunches must overlap the face to look attached: their centres lie about 0.75 from
        // the face's centre, less than the two radii together (0.62 + 0.22 = 0.84).
        return Union(Circle(p, V2(-0.66f, 0.22f), 0.22f), Circle(p, V2(0.66f, 0.22f), 0.22f));
      }},
      // Round glasses and a tuft of hair.
      {[](V2 p) {
         return Polygon(p, {{-0.2f, 0.4f}, {0.05f, 0.78f}, {0.22f, 0.42f}});
       },
       [](V2 p) {
         // The rings share the eyes' centres and are wider (0.15 against 0.085), so the eyes still
         // show inside them.
         return Union(Union(Ring(p, V2(-0.22f, -0.04f), 0.15f, 0.05f),
                            Ring(p, V2(0.22f, -0.04f), 0.15f, 0.05f)),
                      Box(p, V2(0, -0.02f), V2(0.08f, 0.025f)));
       }},
      // A woolly hat with a bobble.
      {[](V2 p) {
        return Union(Cut(Circle(p, V2(0, 0.16f), 0.58f), Box(p, V2(0, -0.25f), V2(1, 0.45f))),
                     Circle(p, V2(0, 0.8f), 0.14f));
      }},
      // Cat ears.
      {[](V2 p) {
        return Union(Polygon(p, {{-0.62f, 0.12f}, {-0.58f, 0.86f}, {-0.12f, 0.44f}}),
                     Polygon(p, {{0.62f, 0.12f}, {0.58f, 0.86f}, {0.12f, 0.44f}}));
      }},
      // A crest of spikes.
      {[](V2 p) {
        return Polygon(p, {{-0.3f, 0.4f},
                           {-0.34f, 0.76f},
                           {-0.1f, 0.56f},
                           {0.f, 0.92f},
                           {0.1f, 0.56f},
                           {0.34f, 0.76f},
                           {0.3f, 0.4f}});
      }},
      // Bear ears.
      {[](V2 p) {
        return Union(Circle(p, V2(-0.48f, 0.42f), 0.21f), Circle(p, V2(0.48f, 0.42f), 0.21f));
      }},
  };
}

std::vector<std::string> MakePictures() {
  std::vector<std::string> names;
  std::vector<Look> looks = Looks();
  for (size_t i = 0; i < looks.size(); ++i) {
    // The number is the look's place in Looks, so inserting or reordering looks gives existing
    // numbers a different face.
    names.push_back("avatar/" + std::to_string(i));
    AddFace(names.back(), std::move(looks[i]));
  }
  return names;
}

}  // namespace

const std::vector<std::string>& AvatarPictures() {
  static const std::vector<std::string> names = MakePictures();
  return names;
}

const std::vector<eng::Color>& AvatarColors() {
  // Eight tints for the eight looks; a new look needs its tint at the same position.
  static const std::vector<eng::Color> colors = {
      eng::Color::Bytes(255, 170, 90),  eng::Color::Bytes(255, 214, 80),
      eng::Color::Bytes(255, 140, 170), eng::Color::Bytes(120, 200, 255),
      eng::Color::Bytes(170, 140, 255), eng::Color::Bytes(140, 225, 130),
      eng::Color::Bytes(255, 120, 100), eng::Color::Bytes(200, 160, 120),
  };
  return colors;
}

namespace {
[[maybe_unused]] const bool kAvatarsAdded = !AvatarPictures().empty();
}  // namespace

}  // namespace golf::match
