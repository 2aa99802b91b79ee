// The game's icons, drawn in code as white shapes that images tint: 128 x 128, centred
// with a margin. Added to the interface's pictures when the game's library loads:
//   "icon/star", "icon/coin", "icon/play", "icon/pause", "icon/home", "icon/restart",
//   "icon/settings", "icon/lock", "icon/check", "icon/close", "icon/sound", "icon/music",
//   "icon/arrow_left", "icon/arrow_right", "icon/rewind", "icon/video", "icon/gift",
//   "icon/flag", "icon/ball", "icon/hand", "icon/trophy".
#include <cmath>
#include <functional>
#include <string>

#include "platform/ui/sprite_shapes.h"
#include "platform/ui/ui_sprites.h"

namespace golf {

namespace {

using namespace eng::sdf;  // NOLINT: the icons are written in the shapes' own terms
using eng::Clamp01;

// Registers one picture under the name that image builders ask for. distance is negative inside
// the shape and positive outside; shade gives the brightness at a point and may be left empty, as
// only the coin and the ball pass one.
void icon(const char* name, std::function<float(V2)> distance,
          std::function<float(V2)> shade = {}) {
  eng::DrawnSprite s;
  s.distance = std::move(distance);
  s.shade = std::move(shade);
  eng::UiSprites::Add(name, std::move(s));
}

// Points run from about -1 to 1 on both axes with y upwards. Box takes a centre and half sizes,
// Union joins shapes and Cut removes the second from the first, so a cut-out must come after the
// parts it goes through.
bool AddIcons() {
  icon("icon/star", [](V2 p) { return Polygon(p, StarPoints(0.92f, 0.4f, V2(0, -0.06f))); });
  icon(
      "icon/coin", [](V2 p) { return Circle(p, V2(0), 0.9f); },
      [](V2 p) {
        // Tested from the outside in: past 0.74 is rim, then whatever lies outside the star is the
        // darker face, and the star itself stays at full brightness. The centre gives 1, a point
        // at 0.8 gives 0.78.
        const float r = glm::length(p);
        if (r > 0.74f) return 0.78f;  // rim
        if (Polygon(p, StarPoints(0.48f, 0.21f, V2(0, -0.03f))) > 0) return 0.8f;
        return 1.f;
      });
  icon("icon/play", [](V2 p) {
    return Polygon(p, {{-0.5f, -0.75f}, {0.75f, 0.f}, {-0.5f, 0.75f}}) - 0.04f;
  });
  icon("icon/pause", [](V2 p) {
    return Union(Box(p, V2(-0.34f, 0), V2(0.17f, 0.7f), 0.08f),
                 Box(p, V2(0.34f, 0), V2(0.17f, 0.7f), 0.08f));
  });
  icon("icon/home", [](V2 p) {
    const float roof = Polygon(p, {{-0.9f, 0.05f}, {0.f, 0.85f}, {0.9f, 0.05f}});
    const float body = Box(p, V2(0, -0.35f), V2(0.6f, 0.45f), 0.04f);
    const float door = Box(p, V2(0, -0.5f), V2(0.17f, 0.32f), 0.03f);
    return Cut(Union(roof, body), door);
  });
  icon("icon/restart", [](V2 p) {
    const float arc = Arc(p, 0.62f, 0.22f, kPi * 0.65f, kPi * 2.35f);
    // The head sits where the arc begins, so angle and radius here must match the arc's. The arc
    // spans 1.7 pi, or 306 degrees, which leaves a gap of 54 degrees at the top.
    const V2 tip = V2(std::cos(kPi * 0.65f), std::sin(kPi * 0.65f)) * 0.62f;
    const float head =
        Polygon(p, {tip + V2(-0.05f, 0.33f), tip + V2(0.36f, -0.02f), tip + V2(-0.05f, -0.36f)});
    return Union(arc, head);
  });
  icon("icon/settings", [](V2 p) {
    float d = Circle(p, V2(0), 0.62f);
    for (int i = 0; i < 8; ++i) {
      // Turning the point by i eighths of a circle lets one upright tooth stand for all eight. The
      // tooth starts at 0.5, inside the disc of 0.62, so no seam shows.
      const V2 q = Rot(p, -float(i) * kPi / 4);
      d = Union(d, Box(q, V2(0, 0.7f), V2(0.15f, 0.2f), 0.05f));
    }
    return Cut(d, Circle(p, V2(0), 0.27f));
  });
  icon("icon/lock", [](V2 p) {
    const float body = Box(p, V2(0, -0.3f), V2(0.66f, 0.5f), 0.12f);
    const float shackle =
        Cut(Arc(p - V2(0, 0.2f), 0.4f, 0.17f, 0.f, kPi), Box(p, V2(0, -0.6f), V2(1, 0.6f)));
    // The legs stand at 0.4, the arc's radius, and run from 0.25 down to -0.05, joining the arc's
    // ends to the body, whose top is at 0.2.
    const float legs = Union(Box(p, V2(-0.4f, 0.1f), V2(0.085f, 0.15f)),
                             Box(p, V2(0.4f, 0.1f), V2(0.085f, 0.15f)));
    const float hole =
        Union(Circle(p, V2(0, -0.22f), 0.13f), Box(p, V2(0, -0.42f), V2(0.05f, 0.18f)));
    return Cut(Union(body, Union(shackle, legs)), hole);
  });
  icon("icon/check", [](V2 p) {
    return Union(Segment(p, {-0.62f, 0.02f}, {-0.18f, -0.45f}, 0.15f),
                 Segment(p, {-0.18f, -0.45f}, {0.68f, 0.52f}, 0.15f));
  });
  icon("icon/close", [](V2 p) {
    return Union(Segment(p, {-0.58f, -0.58f}, {0.58f, 0.58f}, 0.15f),
                 Segment(p, {-0.58f, 0.58f}, {0.58f, -0.58f}, 0.15f));
  });
  icon("icon/sound", [](V2 p) {
    const float body =
        Union(Box(p, V2(-0.6f, 0), V2(0.18f, 0.24f), 0.04f),
              Polygon(p, {{-0.5f, -0.24f}, {-0.05f, -0.62f}, {-0.05f, 0.62f}, {-0.5f, 0.24f}}));
    const float w1 = Arc(p - V2(0.02f, 0), 0.3f, 0.12f, -kPi / 4, kPi / 4);
    const float w2 = Arc(p - V2(0.02f, 0), 0.62f, 0.12f, -kPi / 4, kPi / 4);
    return Union(body, Union(w1, w2));
  });
  icon("icon/music", [](V2 p) {
    // Scaling y by 1.35 before the circle test squashes each head to a half height of about 0.16
    // (0.22 / 1.35); the turn tilts it.
    const float heads =
        Union(Circle(Rot(p - V2(-0.42f, -0.55f), 0.4f) * V2(1, 1.35f), V2(0), 0.22f),
              Circle(Rot(p - V2(0.48f, -0.38f), 0.4f) * V2(1, 1.35f), V2(0), 0.22f));
    const float stems = Union(Box(p, V2(-0.26f, 0.05f), V2(0.07f, 0.6f)),
                              Box(p, V2(0.64f, 0.22f), V2(0.07f, 0.6f)));
    const float beam = Polygon(p, {{-0.33f, 0.5f}, {0.71f, 0.72f}, {0.71f, 0.92f}, {-0.33f, 0.7f}});
    return Union(heads, Union(stems, beam));
  });
  icon("icon/arrow_left", [](V2 p) {
    return Union(Segment(p, {0.3f, 0.62f}, {-0.32f, 0.f}, 0.16f),
                 Segment(p, {-0.32f, 0.f}, {0.3f, -0.62f}, 0.16f));
  });
  icon("icon/arrow_right", [](V2 p) {
    return Union(Segment(p, {-0.3f, 0.62f}, {0.32f, 0.f}, 0.16f),
                 Segment(p, {0.32f, 0.f}, {-0.3f, -0.62f}, 0.16f));
  });
  icon("icon/rewind", [](V2 p) {
    return Union(Polygon(p, {{0.02f, -0.6f}, {0.02f, 0.6f}, {-0.78f, 0.f}}) - 0.03f,
                 Polygon(p, {{0.8f, -0.6f}, {0.8f, 0.6f}, {0.f, 0.f}}) - 0.03f);
  });
  icon("icon/video", [](V2 p) {
    const float body = Box(p, V2(-0.18f, 0), V2(0.58f, 0.45f), 0.12f);
    const float lens = Polygon(p, {{0.42f, 0.f}, {0.88f, 0.38f}, {0.88f, -0.38f}});
    const float play = Polygon(p, {{-0.34f, -0.22f}, {-0.34f, 0.22f}, {0.02f, 0.f}});
    return Cut(Union(body, lens), play);
  });
  icon("icon/gift", [](V2 p) {
    const float box = Box(p, V2(0, -0.32f), V2(0.68f, 0.5f), 0.06f);
    const float lid = Box(p, V2(0, 0.3f), V2(0.8f, 0.15f), 0.05f);
    const float bows = Union(Circle(p, V2(-0.24f, 0.62f), 0.2f), Circle(p, V2(0.24f, 0.62f), 0.2f));
    // A gap between lid and box, and one down the middle for the ribbon's edges.
    const float gaps = Union(Box(p, V2(0, 0.09f), V2(1, 0.045f)),
                             Union(Box(p, V2(-0.14f, -0.3f), V2(0.03f, 0.5f)),
                                   Box(p, V2(0.14f, -0.3f), V2(0.03f, 0.5f))));
    // Box and lid overlap between 0.15 and 0.18, so the gaps are cut from the finished union; the
    // level one, from 0.045 to 0.135, is what parts them visibly.
    return Cut(Union(Union(box, lid), bows), gaps);
  });
  icon("icon/flag", [](V2 p) {
    const float pole = Box(p, V2(-0.45f, -0.05f), V2(0.06f, 0.85f), 0.03f);
    const float cloth = Polygon(p, {{-0.42f, 0.8f}, {0.62f, 0.5f}, {-0.42f, 0.18f}});
    // Added with Union, not cut out: a flat bar with round ends at the foot of the pole.
    const float hole = Box(p, V2(-0.2f, -0.86f), V2(0.5f, 0.07f), 0.07f);
    return Union(Union(pole, cloth), hole);
  });
  icon(
      "icon/ball", [](V2 p) { return Circle(p, V2(0), 0.86f); },
      [](V2 p) {
        // Dimples and a soft light from the top-left.
        float l = 0.8f + 0.2f * Clamp01(1.f - glm::length(p - V2(-0.35f, 0.35f)) * 0.9f);
        for (int i = -3; i <= 3; ++i)
          for (int j = -3; j <= 3; ++j) {
            // Odd rows shift by 0.135, half the spacing of 0.27; for negative odd j the remainder
            // is -1, which also counts as odd. Centres at 0.78 or beyond are skipped, so a dimple
            // of 0.075 ends within 0.855, inside the ball's 0.86.
            const V2 c(float(i) * 0.27f + (j % 2 ? 0.135f : 0.f), float(j) * 0.24f);
            if (glm::length(p - c) < 0.075f && glm::length(c) < 0.78f) l -= 0.12f;
          }
        return l;
      });
  icon("icon/hand", [](V2 p) {
    float d = Box(p, V2(0.02f, -0.32f), V2(0.5f, 0.45f), 0.3f);
    const float xs[4] = {-0.36f, -0.12f, 0.12f, 0.36f};
    const float tops[4] = {0.45f, 0.7f, 0.72f, 0.55f};
    for (int i = 0; i < 4; ++i)
      d = Union(d, Segment(p, V2(xs[i], -0.2f), V2(xs[i], tops[i]), 0.1f));
    d = Union(d, Segment(p, V2(-0.45f, -0.35f), V2(-0.78f, 0.05f), 0.11f));
    return d;
  });
  icon("icon/trophy", [](V2 p) {
    const float cup =
        Union(Cut(Box(p, V2(0, 0.42f), V2(0.52f, 0.35f), 0.02f), Box(p, V2(0, 1.1f), V2(1, 0.33f))),
              Circle(p, V2(0, 0.2f), 0.52f));
    const float cupCut = Cut(cup, Box(p, V2(0, 1.0f), V2(1, 0.22f)));
    const float handles =
        Union(Ring(p, V2(-0.55f, 0.35f), 0.22f, 0.1f), Ring(p, V2(0.55f, 0.35f), 0.22f, 0.1f));
    // The stem runs from -0.65 to -0.25 and so overlaps both the cup, which ends at -0.32, and the
    // base, whose top is at -0.63.
    const float stem = Box(p, V2(0, -0.45f), V2(0.09f, 0.2f));
    const float base = Box(p, V2(0, -0.75f), V2(0.42f, 0.12f), 0.04f);
    return Union(Union(cupCut, handles), Union(stem, base));
  });
  return true;
}

// Exists for its initialiser, which runs AddIcons while static objects are set up; the sprite
// registry must therefore accept entries that early.
[[maybe_unused]] const bool kIconsAdded = AddIcons();

}  // namespace

}  // namespace golf
