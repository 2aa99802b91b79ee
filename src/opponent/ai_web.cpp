/*
 * A grid of points is worked out for each authored area, and GenerateNodes turns each point into a
 * child object with a trigger sphere and an AiNode. Links are added afterwards, because generating
 * discards the old nodes together with their links; at play time Target hands out one link at
 * random. The codecs at the end store links and areas as JSON.
 */
#include "opponent/ai_web.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace golf {

namespace {

// Exists for its constructor alone, which fills the table of weight names during static
// initialisation.
struct RegisterNames {
  RegisterNames() {
    using W = AiWeight;
    eng::EnumNames<W>::names = {{W::Auto, "Auto"}, {W::Min, "Min"},   {W::Low, "Low"},
                                {W::Mid, "Mid"},   {W::High, "High"}, {W::Max, "Max"}};
  }
} registerNames;

eng::TypeRegistration<AiNode> nodeReg("AiNode",
                                      [](auto& t) { t.Field("_targets", &AiNode::_targets); });
eng::TypeRegistration<AiWeb> webReg("AiWeb", [](auto& t) {
  t.Field("_aiAreas", &AiWeb::_aiAreas);
  t.Method("GenerateNodes", &AiWeb::GenerateNodes);
});

}  // namespace

// ---- nodes -----------------------------------------------------------------------

void AiNode::Awake() {
  // The opponent finds nodes through their trigger sphere; a node always has one.
  auto* sphere = GetComponent<eng::SphereCollider>();
  if (!sphere) sphere = gameObject().AddComponent<eng::SphereCollider>();
  sphere->SetIsTrigger(true);
}

// A refused duplicate leaves the old link as it is, so changing a weight takes RemoveTarget first
// and then AddTarget.
void AiNode::AddTarget(const AiTarget& link) {
  if (link.TargetNode.get() == this) return;
  for (const AiTarget& t : _targets)
    if (t.Equals(link)) return;
  _targets.push_back(link);
}

void AiNode::RemoveTarget(const AiTarget& link) {
  if (link.TargetNode.get() == this) return;
  std::erase_if(_targets, [&](const AiTarget& t) { return t.Equals(link); });
}

AiTarget AiNode::Target() {
  if (_targets.empty()) return AiTarget{eng::Ref<AiNode>(this), AiWeight::Mid};
  return _targets[size_t(eng::Random::Range(0, int(_targets.size())))];
}

// ---- areas -----------------------------------------------------------------------

eng::Quat AiArea::Rotation() const { return eng::quat::Euler(_rotation); }

// Each sign picks a side of the box: at position (10, 0, 0) with scale (4, 2, 6) and no rotation,
// signs (1, -1, 1) give (12, -1, 3).
eng::Vec3 AiArea::Corner(float sx, float sy, float sz) const {
  return _position + Rotation() * (eng::Vec3(sx, sy, sz) * _scale * 0.5f);
}

std::vector<std::vector<eng::Vec3>> AiArea::NodeMatrix() {
  _matrix.x = std::max(_matrix.x, 0);
  _matrix.y = std::max(_matrix.y, 0);
  std::vector<std::vector<eng::Vec3>> grid;
  if (_matrix.x == 0 || _matrix.y == 0) return grid;
  // A single column or row has no spacing: it lies on the minus edge.
  const float columnStep = _matrix.x > 1 ? _scale.x / float(_matrix.x - 1) : 0.f;
  // Four rows have three gaps, so the first and last lie on the edges: a size of 6 gives a step of
  // 2 and offsets of -3, -1, 1 and 3.
  const float rowStep = _matrix.y > 1 ? _scale.z / float(_matrix.y - 1) : 0.f;
  const eng::Quat q = Rotation();
  grid.resize(size_t(_matrix.y));
  for (int r = 0; r < _matrix.y; ++r) {
    grid[size_t(r)].reserve(size_t(_matrix.x));
    for (int c = 0; c < _matrix.x; ++c) {
      const eng::Vec3 flat(_position.x - _scale.x / 2 + float(c) * columnStep, NodesHeight,
                           _position.z - _scale.z / 2 + float(r) * rowStep);
      // The whole offset from the centre is turned, height included, so a tilted area moves its
      // nodes up or down as well. Centre height 2, NodesHeight 0 and a half turn about z put the
      // nodes at height 4.
      grid[size_t(r)].push_back(_position + q * (flat - _position));
    }
  }
  return grid;
}

// The row comes first here, unlike _matrix, which holds columns first.
std::string AiNodeName(int area, int row, int column) {
  return "Area " + std::to_string(area) + " Node " + std::to_string(row) + "," +
         std::to_string(column);
}

// ---- the web ---------------------------------------------------------------------

std::vector<AiNode*> AiWeb::Nodes() const {
  std::vector<AiNode*> out;
  const eng::Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* n = t.GetChild(i)->gameObject().GetComponent<AiNode>()) out.push_back(n);
  return out;
}

void AiWeb::GenerateNodes() {
  // The web's own object is spared should it carry an AiNode, and immediate destruction clears the
  // old nodes before new ones of the same names appear.
  for (AiNode* n : gameObject().GetComponentsInChildren<AiNode>())
    if (&n->gameObject() != &gameObject()) eng::DestroyImmediate(&n->gameObject());
  for (size_t a = 0; a < _aiAreas.size(); ++a) {
    AiArea& area = _aiAreas[a];
    const auto grid = area.NodeMatrix();
    for (size_t r = 0; r < grid.size(); ++r)
      for (size_t c = 0; c < grid[r].size(); ++c) {
        eng::GameObject* go =
            scene().CreateGameObject(AiNodeName(int(a), int(r), int(c)), &transform());
        go->layer = 2;  // "Ignore Raycast": presses on the ball pass through nodes
        // Added before the AiNode, whose Awake looks for a sphere and adds one if there is none.
        auto* sphere = go->AddComponent<eng::SphereCollider>();
        sphere->SetRadius(area.NodesRadius);
        sphere->SetIsTrigger(true);
        go->AddComponent<AiNode>();
        go->transform().SetPosition(grid[r][c]);
      }
  }
}

}  // namespace golf

namespace eng {

Json FieldCodec<golf::AiTarget>::Write(const golf::AiTarget& v, const RefContext* ctx) {
  return Json{{"node", FieldCodec<Ref<golf::AiNode>>::Write(v.TargetNode, ctx)},
              {"weight", FieldCodec<golf::AiWeight>::Write(v.Weight, ctx)}};
}

void FieldCodec<golf::AiTarget>::Read(const Json& j, golf::AiTarget& v, const RefContext* ctx) {
  if (!j.is_object() || !j.contains("node"))
    throw FieldError("expected {\"node\": path, \"weight\": name}", j);
  FieldCodec<Ref<golf::AiNode>>::Read(j.at("node"), v.TargetNode, ctx);
  // Set first so that a link without a weight reads as Auto and not as whatever v held before.
  v.Weight = golf::AiWeight::Auto;
  if (j.contains("weight")) FieldCodec<golf::AiWeight>::Read(j.at("weight"), v.Weight, ctx);
}

Json FieldCodec<golf::AiArea>::Write(const golf::AiArea& v, const RefContext* ctx) {
  return Json{{"position", FieldCodec<Vec3>::Write(v._position, ctx)},
              {"rotation", FieldCodec<Vec3>::Write(v._rotation, ctx)},
              {"scale", FieldCodec<Vec3>::Write(v._scale, ctx)},
              {"matrix", Json::array({v._matrix.x, v._matrix.y})},
              {"radius", v.NodesRadius},
              {"height", v.NodesHeight},
              {"gizmos", v.Gizmos}};
}

// Missing keys keep the values v already has. Negative counts in the matrix are accepted here and
// clamped later by NodeMatrix.
void FieldCodec<golf::AiArea>::Read(const Json& j, golf::AiArea& v, const RefContext* ctx) {
  if (!j.is_object()) throw FieldError("expected an area object", j);
  if (j.contains("position")) FieldCodec<Vec3>::Read(j["position"], v._position, ctx);
  if (j.contains("rotation")) FieldCodec<Vec3>::Read(j["rotation"], v._rotation, ctx);
  if (j.contains("scale")) FieldCodec<Vec3>::Read(j["scale"], v._scale, ctx);
  if (j.contains("matrix")) {
    const Json& m = j["matrix"];
    if (!m.is_array() || m.size() != 2) throw FieldError("expected [columns, rows]", m);
    FieldCodec<int>::Read(m[0], v._matrix.x, ctx);
    FieldCodec<int>::Read(m[1], v._matrix.y, ctx);
  }
  if (j.contains("radius")) FieldCodec<float>::Read(j["radius"], v.NodesRadius, ctx);
  if (j.contains("height")) FieldCodec<float>::Read(j["height"], v.NodesHeight, ctx);
  if (j.contains("gizmos")) FieldCodec<bool>::Read(j["gizmos"], v.Gizmos, ctx);
}

}  // namespace eng
