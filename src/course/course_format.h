#pragma once
// A course as its author wrote it: a grid of fairway cells with heights, and a list
// of pieces that do not fit a grid (pipes, spirals, fans, rotating obstacles,
// ramps, bridges, scenery). The file format is described in docs/course-format.md;
// ParseCourse checks everything a builder relies on, so a broken file fails here
// with a message naming the file, the grid row and column or the piece.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace golf {

using eng::Vec3;

// A broken course file. The message starts with the file name.
class CourseError : public std::runtime_error {
 public:
  explicit CourseError(const std::string& message) : std::runtime_error(message) {}
};

// Compass directions on the grid: North is up the screen (+Z, away from the
// player at the start), East is to the right (+X).
enum class Dir { North, East, South, West };

enum class CellKind {
  Void,     // ' '  nothing; a fairway edge facing it gets a border
  Gap,      // '_'  nothing, and no border: the ball falls off here
  Fairway,  // '.'
  Start,    // 'S'  fairway with the tee ("Player Position")
  Cup,      // 'H'  fairway with the cup and flag
  Slope,    // '^' '>' 'v' '<'  rises one height step per cell towards the arrow
  Block,    // '#'  fairway with a solid block filling the cell
  Bumper,   // 'o'  fairway with a round bouncy post in the middle
  BridgeX,  // '='  a narrow plank with rails, running East-West
  BridgeZ,  // '|'  a narrow plank with rails, running North-South
};

struct Cell {
  CellKind kind = CellKind::Void;
  int level = 0;         // height in steps; for a slope, the height of its low edge
  Dir dir = Dir::North;  // slopes: the way up
  bool floor() const { return kind != CellKind::Void && kind != CellKind::Gap; }
  // Height of the surface at a point of the cell, in steps: u 0 west .. 1 east, v 0
  // north .. 1 south; a slope rises one step from its low edge to its high edge.
  float SurfaceLevel(float u, float v) const;
};

// Positions of pieces are in grid units: [column, row] with integers at cell
// centres, rows counted from the top of the grid. Heights are in steps.
struct GridPoint {
  float col = 0, row = 0;
};

struct RotatorPiece {  // a bar or windmill turned by obj_rotation
  GridPoint at;
  float level = 0;  // floor height under it (steps); taken from the grid when absent
  bool hasLevel = false;
  char axis = 'y';     // 'y': a sweeping bar; 'z': a windmill facing the player; 'x'
  float length = 2.f;  // tip to tip, in cells
  int arms = 2;        // 1: from the hub to one side; 2: through the hub; 4: a cross
  float speed = 90.f;  // degrees per second
  bool clockwise = true;
  float offset = 0.f;  // starting angle in degrees
};

struct FanPiece {  // blades spun by torque (FanRotation)
  GridPoint at;
  float level = 0;
  bool hasLevel = false;
  float radius = 1.f;  // blade tip radius, in cells
  int blades = 4;
  float torque = 40.f;   // rotationSpeed
  float maxSpeed = 3.f;  // radians per second
};

struct PathPoint {
  GridPoint at;
  float level = 0;  // height of the floor the ball rolls on inside the tube, in steps
};

struct PipePiece {
  std::vector<PathPoint> path;  // at least two points; ends are open
  float radius = 0.36f;         // inner radius, world units
};

struct SpiralPiece {
  GridPoint at;                      // centre of the helix
  float top = 4, bottom = 0;         // steps
  float inner = 0.5f, outer = 1.5f;  // radii in cells
  float start = 270.f;               // compass angle of the entry at the top (0 = North, 90 = East)
  float turns = 1.5f;
  bool clockwise = true;          // seen from above
  float leadIn = 0, leadOut = 0;  // straight chutes before the entry and after the exit, cells
};

struct PlankPiece {  // "ramp" and "bridge": an inclined or level plank between two points
  GridPoint from, to;
  float fromLevel = 0, toLevel = 0;
  float width = 1.f;  // cells
  bool rails = true;
  bool bridge = false;  // wooden deck instead of fairway
};

struct WallPiece {
  GridPoint from, to;
  float level = 0;
  bool hasLevel = false;
  float height = 0.4f;     // world units above the floor
  float thickness = 0.2f;  // world units
};

struct BlockPiece {
  GridPoint at;
  float level = 0;
  bool hasLevel = false;
  Vec3 size{1.f, 0.5f, 1.f};  // x and z in cells, y in world units
  float rotation = 0.f;       // degrees about the vertical
};

struct BumperPiece {
  GridPoint at;
  float level = 0;
  bool hasLevel = false;
  float radius = 0.2f;  // world units
};

enum class PropKind { Tree, Pine, Bush, Rock, Flowers, Fence, Lamp };

struct PropPiece {  // scenery: drawn, never collides
  PropKind kind = PropKind::Tree;
  GridPoint at;
  float level = 0;
  bool hasLevel = false;
  float scale = 1.f;
  float rotation = 0.f;
  GridPoint to;  // fences run from `at` to `to`
};

// A zone over part of the course that hides other pieces while the ball is inside
// it (a tunnel's roof, a pipe the ball runs through): "transparent" draws them
// see-through, "deactivate" takes their drawing away (pipes keep the tube the ball
// rolls in). Drawn nothing itself.
struct PipeZonePiece {
  GridPoint from, to;  // opposite corners, in grid units
  float level = 0;
  bool hasLevel = false;
  float height = 1.5f;      // world units above the floor
  bool deactivate = false;  // false: see-through
  std::vector<int> hides;   // piece numbers, counted from 1 in file order
};

// Falling water: a sheet standing on the floor whose streaks scroll downwards.
// Drawn only; the ball passes through it.
struct WaterfallPiece {
  GridPoint at;
  float level = 0;
  bool hasLevel = false;
  float width = 1.5f;    // cells
  float height = 2.f;    // world units
  float facing = 180.f;  // compass angle the sheet faces (180: towards the player)
  float speed = 0.5f;    // scroll speed of the streaks
};

// Targets of the bonus courses. Each is painted on the floor with its multiplier.
//
// Three rings round a centre: on a lucky-shot course the one target (its rings pay
// the lucky shot's rewards), on a mini-game course a target whose rings multiply the
// course's reward.
struct RingsPiece {
  GridPoint at;
  float level = 0;
  bool hasLevel = false;
  int radii[3] = {1, 2, 3};  // inner, middle, outer; whole world units
  bool hasMultipliers = false;
  int multipliers[3] = {5, 3, 2};  // inner, middle, outer
};

// A cup the ball can drop into (mini-game courses), in place of a fairway cell.
struct CupPiece {
  int col = 0, row = 0;
  int multiplier = 2;
};

// An area of fairway where the ball may come to rest (mini-game courses).
struct ZonePiece {
  GridPoint from, to;  // opposite corners, in grid units
  float level = 0;
  bool hasLevel = false;
  float height = 1.f;  // world units above the floor
  int multiplier = 2;
};

using Piece = std::variant<RotatorPiece, FanPiece, PipePiece, SpiralPiece, PlankPiece, WallPiece,
                           BlockPiece, BumperPiece, PropPiece, PipeZonePiece, WaterfallPiece,
                           RingsPiece, CupPiece, ZonePiece>;

// What a course is played as: a numbered or match level (holed in a cup), the
// lucky shot (one shot at a ring target) or a mini-game (one shot at targets that
// multiply its reward).
enum class CourseKind { Level, LuckyShot, MiniGame };

// The match's way-point web over a course (match courses only): where the opponent's
// ball starts, rectangular areas of nodes, and the links between nodes.
struct MatchArea {
  GridPoint from, to;         // opposite corners, in grid units
  int columns = 1, rows = 1;  // columns run left to right, rows from the tee's end up
  float radius = 0.9f;        // world units of each node's trigger sphere
  float level = 0;            // floor height (steps); the grid's at the centre when absent
  bool hasLevel = false;
};
struct MatchNodeId {
  int area = 0, row = 0, column = 0;
  bool operator==(const MatchNodeId&) const = default;
};
struct MatchLink {
  MatchNodeId from, to;
  int weight = 0;  // AiWeight: 0 Auto, 1 Min .. 5 Max
};
struct MatchWeb {
  bool present = false;
  GridPoint enemy;
  std::vector<MatchArea> areas;
  std::vector<MatchLink> links;
};

struct CourseDesc {
  std::string file;  // for messages
  std::string title;
  CourseKind kind = CourseKind::Level;
  int par = 2;
  int allowedShots = 3;
  int completionReward = 50;
  float cell = 1.f;          // world units per grid cell
  float step = 0.25f;        // world units per height step
  int width = 0, depth = 0;  // grid columns and rows
  std::vector<Cell> cells;   // row-major, row 0 at the top (far end)
  // The cell of the cup 'H' (levels have one, bonus courses none); the cells of
  // "cup" pieces are cups too.
  bool hasHole = false;
  int holeCol = 0, holeRow = 0;
  std::vector<Piece> pieces;
  std::vector<std::string> pieceNames;  // "piece 3 (pipe)" for messages and listings
  MatchWeb match;

  const Cell& at(int col, int row) const {
    return cells[size_t(row) * size_t(width) + size_t(col)];
  }
  bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < width && row < depth; }
  // Cell outside the grid counts as void.
  Cell get(int col, int row) const { return inside(col, row) ? at(col, row) : Cell{}; }

  // World position of a grid point on the floor plane (y = 0).
  Vec3 World(GridPoint p) const;
  float Height(float level) const { return level * step; }
  // Floor height at a grid point (surface of the cell under it, slopes interpolated),
  // in steps; 0 outside the grid.
  float LevelAt(GridPoint p) const;
};

// Parses a course file's text. Throws CourseError naming the file and the place.
CourseDesc ParseCourse(const std::string& text, const std::string& fileName);
CourseDesc ParseCourseJson(const nlohmann::json& j, const std::string& fileName);
CourseDesc LoadCourseFile(const std::string& path);

const char* PieceTypeName(const Piece& piece);

}  // namespace golf
