#pragma once
// The course builder's own parts, shared by its files: course_builder.cpp (helpers and
// the assembly of the template), course_ground.cpp (fairway, slopes, blocks, bridges,
// the island under the course), course_borders.cpp (borders and the cup) and
// course_pieces.cpp (the listed pieces: rotators, fans, pipes, spirals, walls, props).
// Not for use outside src/course.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "course/course_builder.h"
#include "course/mode_props.h"
#include "platform/core/mesh_data.h"

namespace golf::course_assembly {

using eng::MeshData;
using eng::Quat;
using eng::Vec3;
using nlohmann::json;
using M = CourseMetrics;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg = 180.f / kPi;

inline json V(const Vec3& v) { return json::array({v.x, v.y, v.z}); }

inline Quat Rotation(const Vec3& eulerDeg) { return eng::quat::Euler(eulerDeg); }

struct Rect {
  int c0, r0, c1, r1;
  long key;
};

// Greedy merge of equal-keyed cells into rectangles (key -1: not part of any).
std::vector<Rect> MergeRects(int c0, int r0, int c1, int r1,
                             const std::function<long(int, int)>& key);

// Builds one course: every Build... adds its pieces to the template under construction.
class Builder {
 public:
  Builder(const CourseDesc& d, const std::string& resourcePath);
  BuiltCourse Build();

 private:
  Vec3 CellCentre(int c, int r) const;
  float Y(float level) const;
  // Surface height of a cell at a point inside it or on its edge: u 0 west ..
  // 1 east, v 0 north .. 1 south. On the edge it is this cell's height, not the
  // neighbour's, so a raised lane's border stands on the lane.
  float Surface(int c, int r, float u, float v) const;
  float FloorY(GridPoint p, bool hasLevel, float level) const;
  std::string Mesh(const std::string& name, std::shared_ptr<eng::MeshData> mesh);
  // Boxes are shared between courses: one mesh per size.
  static std::string BoxMesh(const Vec3& size);
  std::string Unique(const std::string& base);
  static json Renderer(std::initializer_list<const char*> slots, bool shadows = true);
  static json Filter(const std::string& mesh);
  static json BoxCollider(const Vec3& centre, const Vec3& size, json material);
  static json MeshCollider(const std::string& mesh, bool convex, json material);
  // A piece under "Course": positions are world units, stored divided by the
  // container's scale, and the piece scales itself back to world size.
  json& AddTagged(const std::string& name, const std::string& kind, const std::string& tag,
                  bool isStatic, const Vec3& pos, const Vec3& euler, const Vec3& boundsMin,
                  const Vec3& boundsMax);
  static void BoxBounds(const Vec3& centre, const Vec3& size, const Vec3& euler, Vec3& mn,
                        Vec3& mx);
  // A box-shaped piece: one box collider, drawn with the given slots (top, sides)
  // unless slots is empty.
  json& AddBox(const std::string& name, const std::string& kind, const std::string& tag,
               const Vec3& centre, const Vec3& size, const Vec3& euler, json phys,
               std::initializer_list<const char*> slots, bool isStatic = true);
  void AddScenery(const std::string& name, const std::string& kind, const Vec3& pos, float yaw,
                  float scale, const std::string& mesh, json renderer);
  // Scenery that takes the shape and palette of the mode being played.
  void AddModeScenery(const char* name, const char* kind, SceneryKind scenery, const Vec3& pos,
                      const PropPiece& p, unsigned variant);
  static bool FlatFloor(const Cell& c);
  void RectExtent(const Rect& r, Vec3& mn, Vec3& mx) const;
  void BuildFloors();
  // A fairway block whose top is mown in stripes across the course, one per grid
  // row, lighter and darker in turn (vertex colours under the grass material).
  std::shared_ptr<eng::MeshData> StripedTop(const Rect& r, const Vec3& size) const;
  void BuildSlopes();
  // A block from the fairway base up to a (possibly tilted) top, in the local
  // space of an object at `origin`. Slots: top, sides.
  static std::shared_ptr<eng::MeshData> Wedge(const Vec3& mn, const Vec3& mx,
                                              const std::function<float(float, float)>& top,
                                              const Vec3& origin);
  void BuildBlocksAndBumpers();
  void AddBumper(const Vec3& base, float radius);
  void BuildBridges();
  // A deck whose top runs from a to b (world points on the running surface).
  void AddPlank(const Vec3& a, const Vec3& b, float width, bool rails, bool wood);
  struct Segment {
    Vec3 a, b;  // on the surface, a before b along the line
    Vec3 out;   // outward, horizontal
  };
  void BuildBorders();
  void AddBorder(const Segment& s);
  void BuildCup();
  // The tile round a cup in place of a fairway cell; returns the rim centre.
  Vec3 BuildCupTile(int c, int r);
  void AddCupBody(json& cup, const Vec3& rim, int row, const std::string& meshName);
  std::shared_ptr<eng::MeshData> CupWithSkirt(float radius, float depth, float skirt) const;
  static std::string FlagMesh(float height);
  // Sparkles rising round the cup that wind down once the ball drops in.
  static json FlagSparkles(float cupRadius);
  void BuildPiece(size_t i);
  // Zones are built once every piece exists, so they can name pieces after them.
  void BuildZones();
  void BuildZone(const PipeZonePiece& p, const std::string& where);
  void Build(const RotatorPiece& p, const std::string&, unsigned);
  static std::shared_ptr<eng::MeshData> RotatorMesh(const Vec3& centre, const Vec3& size,
                                                    bool cross, char axis);
  void Build(const FanPiece& p, const std::string&, unsigned);
  void Build(const PipePiece& p, const std::string&, unsigned);
  void Build(const PipeZonePiece&, const std::string&, unsigned) {}
  void Build(const WaterfallPiece& p, const std::string&, unsigned);
  // Targets of the bonus courses (course_targets.cpp): painted on the floor, with
  // trigger volumes on the "Ignore Raycast" layer so a press reaches the ball.
  void Build(const RingsPiece& p, const std::string&, unsigned);
  void Build(const CupPiece& p, const std::string&, unsigned);
  void Build(const ZonePiece& p, const std::string&, unsigned);
  // A trigger volume under "Course" (world units once scaled back), not part of what
  // the ball collides with.
  json& AddTrigger(const std::string& name, const std::string& kind, const std::string& tag,
                   const Vec3& pos, const Vec3& boundsMin, const Vec3& boundsMax);
  // Paint on the floor: a flat mesh in world units at `pos`, coloured by its vertices.
  void AddPaint(const std::string& name, const Vec3& pos, std::shared_ptr<eng::MeshData> mesh);

  // The spiral rolls on boxes, not on a triangle mesh: a ball loses much of its
  // speed crossing the many small triangles of a curved mesh, while boxes in a
  // row (batched into one static shape) let it run freely. Each turn is cut into
  // short tilted deck boxes, banked a little towards the post so the ball runs
  // clear of the outer rail, with a rail box outside and inside each one. The
  // drawn mesh is built from the same boxes.
  void Build(const SpiralPiece& p, const std::string&, unsigned);
  void Build(const PlankPiece& p, const std::string&, unsigned);
  void Build(const WallPiece& p, const std::string&, unsigned);
  void Build(const BlockPiece& p, const std::string&, unsigned);
  void Build(const BumperPiece& p, const std::string&, unsigned);
  void Build(const PropPiece& p, const std::string&, unsigned index);
  void BuildIsland();
  void BuildMatchWeb(json& children);  // "Enemy Position" and the opponent's web
  const CourseDesc& d_;
  std::string path_, meshPrefix_;
  float S_, st_;
  json course_ = json::array();
  json scenery_ = json::array();
  BuiltCourse out_;
  std::map<std::string, int> counter_;
  // Paths, from a piece under "Course", of the objects each piece was built into: what a
  // zone hides see-through, and what it may take away (a pipe's shell, not its tube).
  struct PieceObjects {
    std::vector<std::string> drawn, removable;
  };
  std::vector<PieceObjects> pieceObjects_;
  // The root's own components (a mini-game's MiniGame) and children beyond the usual
  // three (a lucky shot's target centre and "Pot Area").
  json rootComponents_ = json::array();
  json rootChildren_ = json::array();
};

}  // namespace golf::course_assembly
