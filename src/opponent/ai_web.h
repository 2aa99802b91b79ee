#pragma once
// The way-point web the computer opponent follows across a match course: rectangular
// areas laid over the course, each a grid of nodes, and on each node a short list of
// links to other nodes with a weight that says how hard to strike towards them. The
// opponent asks the node nearest its ball for a link (AiNode::Target) and shoots along
// it. Building nodes and editing links are authoring operations; during play the web
// is read-only.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace golf {

// How hard a link asks to be struck: fixed fractions of the full strike, or Auto,
// which scales the strike with the distance to the linked node.
enum class AiWeight { Auto = 0, Min = 1, Low = 2, Mid = 3, High = 4, Max = 5 };

class AiNode;

struct AiTarget {
  eng::Ref<AiNode> TargetNode;
  AiWeight Weight = AiWeight::Auto;
  // Two links are the same link when they lead to the same node, whatever the weight.
  bool Equals(const AiTarget& other) const { return TargetNode == other.TargetNode; }
};

// One way-point. Its object also carries a trigger sphere, through which the opponent
// finds the nodes round its ball.
class AiNode : public eng::Component {
 public:
  static constexpr float MAX_DISTANCE = 50.f;

  std::vector<AiTarget> _targets;  // outgoing links, in the order they were added

  void Awake() override;
  // Authoring: a link to this node itself, or a second link to a node already linked
  // (whatever its weight), is refused.
  void AddTarget(const AiTarget& link);
  // Authoring: removes the link to that node, whatever its weight.
  void RemoveTarget(const AiTarget& link);
  // A link drawn uniformly from the node's links; a node without links answers with
  // itself at weight Mid.
  AiTarget Target();
};

// One rectangular area of nodes (authored).
struct AiArea {
  eng::Vec3 _position{0};  // centre, and the pivot of the rotation
  eng::Vec3 _rotation{0};  // Euler degrees
  eng::Vec3 _scale{1};     // full size along the area's own axes
  glm::ivec2 _matrix{0};   // node columns (along x) and rows (along z)
  float NodesRadius = 0.5f;
  float NodesHeight = 0.f;  // world height of the node plane before rotation
  bool Gizmos = true;

  // The node points, [row][column]. A negative count is clamped to 0 and written back;
  // a single column (or row) lies on the area's minus-x (minus-z) edge.
  std::vector<std::vector<eng::Vec3>> NodeMatrix();

  eng::Vec3 Point_xyz() const { return Corner(-1, -1, -1); }
  eng::Vec3 Point_xyZ() const { return Corner(-1, -1, 1); }
  eng::Vec3 Point_xYz() const { return Corner(-1, 1, -1); }
  eng::Vec3 Point_xYZ() const { return Corner(-1, 1, 1); }
  eng::Vec3 Point_Xyz() const { return Corner(1, -1, -1); }
  eng::Vec3 Point_XyZ() const { return Corner(1, -1, 1); }
  eng::Vec3 Point_XYz() const { return Corner(1, 1, -1); }
  eng::Vec3 Point_XYZ() const { return Corner(1, 1, 1); }

  eng::Quat Rotation() const;

 private:
  eng::Vec3 Corner(float sx, float sy, float sz) const;
};

// The name every generated node carries: "Area {a} Node {row},{column}".
std::string AiNodeName(int area, int row, int column);

class AiWeb : public eng::Component {
 public:
  std::vector<AiArea> _aiAreas;

  // Authoring: destroys every node under the web and makes the nodes of every area
  // afresh (without links), named by AiNodeName.
  void GenerateNodes();
  // The nodes under the web, in child order.
  std::vector<AiNode*> Nodes() const;
};

}  // namespace golf

namespace eng {
template <>
struct FieldCodec<golf::AiTarget> {
  static constexpr bool kIsReference = true;
  static Json Write(const golf::AiTarget& v, const RefContext* ctx);
  static void Read(const Json& j, golf::AiTarget& v, const RefContext* ctx);
};
template <>
struct FieldCodec<golf::AiArea> {
  static constexpr bool kIsReference = false;
  static Json Write(const golf::AiArea& v, const RefContext* ctx);
  static void Read(const Json& j, golf::AiArea& v, const RefContext* ctx);
};
}  // namespace eng
