#include "course/course_format.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace golf {

using nlohmann::json;

namespace {

std::string LineCol(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Reads the keys of one JSON object, rejecting keys nobody asked for so that a
// misspelt key is reported instead of silently ignored.
class Fields {
 public:
  Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j.is_object()) Fail("must be a JSON object");
  }
  [[noreturn]] void Fail(const std::string& why) const { throw CourseError(where_ + ": " + why); }
  const std::string& where() const { return where_; }
  bool has(const char* key) {
    used_.insert(key);
    return j_.contains(key);
  }
  const json& raw(const char* key) {
    used_.insert(key);
    return j_.at(key);
  }
  float Number(const char* key, float fallback) {
    if (!has(key)) return fallback;
    const json& v = j_[key];
    if (!v.is_number()) Fail(std::string("'") + key + "' must be a number, got " + v.dump());
    const float f = v.get<float>();
    if (!std::isfinite(f)) Fail(std::string("'") + key + "' must be finite");
    return f;
  }
  float Positive(const char* key, float fallback) {
    const float f = Number(key, fallback);
    if (f <= 0) Fail(std::string("'") + key + "' must be greater than 0");
    return f;
  }
  int Int(const char* key, int fallback, int lo, int hi) {
    if (!has(key)) return fallback;
    const json& v = j_[key];
    if (!v.is_number_integer())
      Fail(std::string("'") + key + "' must be a whole number, got " + v.dump());
    const int i = v.get<int>();
    if (i < lo || i > hi)
      Fail(std::string("'") + key + "' must be from " + std::to_string(lo) + " to " +
           std::to_string(hi));
    return i;
  }
  bool Bool(const char* key, bool fallback) {
    if (!has(key)) return fallback;
    if (!j_[key].is_boolean()) Fail(std::string("'") + key + "' must be true or false");
    return j_[key].get<bool>();
  }
  std::string String(const char* key, std::string fallback) {
    if (!has(key)) return fallback;
    if (!j_[key].is_string()) Fail(std::string("'") + key + "' must be a string");
    return j_[key].get<std::string>();
  }
  GridPoint Point(const char* key) {
    if (!has(key)) Fail(std::string("needs '") + key + "': [column, row]");
    return ToPoint(j_[key], key);
  }
  GridPoint ToPoint(const json& v, const std::string& what) const {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      Fail("'" + what + "' must be [column, row], got " + v.dump());
    return {v[0].get<float>(), v[1].get<float>()};
  }
  // Optional floor height: absent means "the grid's height there".
  void Level(float& level, bool& hasLevel) {
    if (has("level")) {
      level = Number("level", 0);
      hasLevel = true;
    }
  }
  void Finish() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!used_.count(it.key())) Fail("unknown key '" + it.key() + "'");
  }

 private:
  const json& j_;
  std::string where_;
  std::set<std::string> used_;
};

int LevelFromChar(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
  return -1;
}

Piece ParsePiece(Fields& f, const std::string& type) {
  if (type == "rotator") {
    RotatorPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    const std::string axis = f.String("axis", "y");
    if (axis != "x" && axis != "y" && axis != "z") f.Fail("'axis' must be \"x\", \"y\" or \"z\"");
    p.axis = axis[0];
    p.length = f.Positive("length", p.length);
    p.arms = f.Int("arms", p.arms, 1, 4);
    if (p.arms == 3) f.Fail("'arms' must be 1, 2 or 4");
    p.speed = f.Number("speed", p.speed);
    p.clockwise = f.Bool("clockwise", p.clockwise);
    p.offset = f.Number("offset", p.offset);
    return p;
  }
  if (type == "fan") {
    FanPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    p.radius = f.Positive("radius", p.radius);
    p.blades = f.Int("blades", p.blades, 2, 4);
    if (p.blades == 3) f.Fail("'blades' must be 2 or 4");
    p.torque = f.Number("torque", p.torque);
    p.maxSpeed = f.Positive("maxSpeed", p.maxSpeed);
    return p;
  }
  if (type == "pipe") {
    PipePiece p;
    if (!f.has("path") || !f.raw("path").is_array())
      f.Fail("needs 'path': a list of [column, row, level] points");
    for (const json& pt : f.raw("path")) {
      if (!pt.is_array() || pt.size() != 3 || !pt[0].is_number() || !pt[1].is_number() ||
          !pt[2].is_number())
        f.Fail("each 'path' point must be [column, row, level], got " + pt.dump());
      p.path.push_back({{pt[0].get<float>(), pt[1].get<float>()}, pt[2].get<float>()});
    }
    if (p.path.size() < 2) f.Fail("'path' needs at least two points");
    for (size_t i = 1; i < p.path.size(); ++i) {
      const auto& a = p.path[i - 1];
      const auto& b = p.path[i];
      if (a.at.col == b.at.col && a.at.row == b.at.row && a.level == b.level)
        f.Fail("'path' has the same point twice in a row (point " + std::to_string(i) + ")");
    }
    p.radius = f.Positive("radius", p.radius);
    if (p.radius < 0.25f) f.Fail("'radius' must be at least 0.25 so the ball fits");
    return p;
  }
  if (type == "spiral") {
    SpiralPiece p;
    p.at = f.Point("at");
    p.top = f.Number("top", p.top);
    p.bottom = f.Number("bottom", p.bottom);
    if (p.top <= p.bottom) f.Fail("'top' must be higher than 'bottom'");
    p.inner = f.Positive("inner", p.inner);
    p.outer = f.Positive("outer", p.outer);
    if (p.outer <= p.inner) f.Fail("'outer' must be larger than 'inner'");
    p.start = f.Number("start", p.start);
    p.turns = f.Positive("turns", p.turns);
    p.clockwise = f.Bool("clockwise", p.clockwise);
    p.leadIn = f.Number("leadIn", 0);
    p.leadOut = f.Number("leadOut", 0);
    if (p.leadIn < 0 || p.leadOut < 0) f.Fail("'leadIn' and 'leadOut' cannot be negative");
    return p;
  }
  if (type == "ramp" || type == "bridge") {
    PlankPiece p;
    p.bridge = type == "bridge";
    p.from = f.Point("from");
    p.to = f.Point("to");
    if (p.from.col == p.to.col && p.from.row == p.to.row) f.Fail("'from' and 'to' are the same point");
    if (type == "ramp") {
      p.fromLevel = f.Number("fromLevel", 0);
      p.toLevel = f.Number("toLevel", 0);
    } else {
      p.fromLevel = p.toLevel = f.Number("level", 0);
      p.fromLevel = f.Number("fromLevel", p.fromLevel);
      p.toLevel = f.Number("toLevel", p.toLevel);
    }
    p.width = f.Positive("width", p.width);
    p.rails = f.Bool("rails", p.rails);
    return p;
  }
  if (type == "wall") {
    WallPiece p;
    p.from = f.Point("from");
    p.to = f.Point("to");
    if (p.from.col == p.to.col && p.from.row == p.to.row) f.Fail("'from' and 'to' are the same point");
    f.Level(p.level, p.hasLevel);
    p.height = f.Positive("height", p.height);
    p.thickness = f.Positive("thickness", p.thickness);
    return p;
  }
  if (type == "block") {
    BlockPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    if (f.has("size")) {
      const json& s = f.raw("size");
      if (!s.is_array() || s.size() != 3 || !s[0].is_number() || !s[1].is_number() ||
          !s[2].is_number() || s[0].get<float>() <= 0 || s[1].get<float>() <= 0 ||
          s[2].get<float>() <= 0)
        f.Fail("'size' must be three positive numbers [width, height, depth]");
      p.size = {s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
    }
    p.rotation = f.Number("rotation", p.rotation);
    return p;
  }
  if (type == "bumper") {
    BumperPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    p.radius = f.Positive("radius", p.radius);
    return p;
  }
  static const std::pair<const char*, PropKind> kProps[] = {
      {"tree", PropKind::Tree},   {"pine", PropKind::Pine},       {"bush", PropKind::Bush},
      {"rock", PropKind::Rock},   {"flowers", PropKind::Flowers}, {"fence", PropKind::Fence},
      {"lamp", PropKind::Lamp}};
  for (auto& [name, kind] : kProps) {
    if (type != name) continue;
    PropPiece p;
    p.kind = kind;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    p.scale = f.Positive("scale", p.scale);
    p.rotation = f.Number("rotation", p.rotation);
    if (kind == PropKind::Fence) p.to = f.Point("to");
    return p;
  }
  f.Fail("unknown piece type '" + type +
         "' (known: rotator, fan, pipe, spiral, ramp, bridge, wall, block, bumper, tree, pine, "
         "bush, rock, flowers, fence, lamp)");
}

}  // namespace

Vec3 CourseDesc::World(GridPoint p) const {
  return {(p.col + 0.5f - width * 0.5f) * cell, 0.f, (depth * 0.5f - p.row - 0.5f) * cell};
}

float CourseDesc::LevelAt(GridPoint p) const {
  const int c = int(std::floor(p.col + 0.5f));
  const int r = int(std::floor(p.row + 0.5f));
  if (!inside(c, r)) return 0;
  const Cell& cl = at(c, r);
  if (cl.kind != CellKind::Slope) return float(cl.level);
  // Position inside the cell, 0 at the low edge and 1 at the high edge.
  const float u = p.col + 0.5f - float(c);  // 0 west .. 1 east
  const float v = p.row + 0.5f - float(r);  // 0 north .. 1 south
  float t = 0;
  switch (cl.dir) {
    case Dir::North: t = 1 - v; break;
    case Dir::South: t = v; break;
    case Dir::East: t = u; break;
    case Dir::West: t = 1 - u; break;
  }
  return float(cl.level) + std::clamp(t, 0.f, 1.f);
}

CourseDesc ParseCourseJson(const json& j, const std::string& fileName) {
  CourseDesc d;
  d.file = fileName;
  Fields top(j, fileName);
  d.title = top.String("title", "");
  d.par = top.Int("par", d.par, 1, 20);
  d.allowedShots = top.Int("allowedShots", d.allowedShots, 1, 50);
  d.completionReward = top.Int("completionReward", d.completionReward, 0, 100000);
  if (d.allowedShots < d.par) top.Fail("'allowedShots' is below 'par'");
  d.cell = top.Positive("cell", d.cell);
  d.step = top.Positive("step", d.step);

  if (!top.has("grid") || !top.raw("grid").is_array() || top.raw("grid").empty())
    top.Fail("needs 'grid': a list of strings, one per row, far end first");
  std::vector<std::string> rows;
  for (const json& r : top.raw("grid")) {
    if (!r.is_string()) top.Fail("every 'grid' row must be a string");
    rows.push_back(r.get<std::string>());
  }
  std::vector<std::string> heights;
  if (top.has("heights")) {
    const json& h = top.raw("heights");
    if (!h.is_array()) top.Fail("'heights' must be a list of strings like 'grid'");
    for (const json& r : h) {
      if (!r.is_string()) top.Fail("every 'heights' row must be a string");
      heights.push_back(r.get<std::string>());
    }
    if (heights.size() != rows.size())
      top.Fail("'heights' has " + std::to_string(heights.size()) + " rows but 'grid' has " +
               std::to_string(rows.size()));
  }
  d.depth = int(rows.size());
  for (auto& r : rows) d.width = std::max(d.width, int(r.size()));
  d.cells.resize(size_t(d.width) * size_t(d.depth));
  int starts = 0, cups = 0;
  for (int r = 0; r < d.depth; ++r) {
    for (int c = 0; c < d.width; ++c) {
      const char ch = c < int(rows[size_t(r)].size()) ? rows[size_t(r)][size_t(c)] : ' ';
      const std::string where = fileName + ": grid row " + std::to_string(r + 1) + ", column " +
                                std::to_string(c + 1);
      Cell cell;
      switch (ch) {
        case ' ': cell.kind = CellKind::Void; break;
        case '_': cell.kind = CellKind::Gap; break;
        case '.': cell.kind = CellKind::Fairway; break;
        case 'S': cell.kind = CellKind::Start; ++starts; break;
        case 'H': cell.kind = CellKind::Cup; ++cups; break;
        case '#': cell.kind = CellKind::Block; break;
        case 'o': cell.kind = CellKind::Bumper; break;
        case '=': cell.kind = CellKind::BridgeX; break;
        case '|': cell.kind = CellKind::BridgeZ; break;
        case '^': cell.kind = CellKind::Slope; cell.dir = Dir::North; break;
        case '>': cell.kind = CellKind::Slope; cell.dir = Dir::East; break;
        case 'v': cell.kind = CellKind::Slope; cell.dir = Dir::South; break;
        case '<': cell.kind = CellKind::Slope; cell.dir = Dir::West; break;
        default:
          throw CourseError(where + ": unknown cell '" + std::string(1, ch) +
                            "' (use space . _ S H # o = | ^ > v <)");
      }
      if (!heights.empty() && cell.floor()) {
        const std::string& hr = heights[size_t(r)];
        const char hc = c < int(hr.size()) ? hr[size_t(c)] : ' ';
        const int level = LevelFromChar(hc);
        if (level < 0)
          throw CourseError(fileName + ": heights row " + std::to_string(r + 1) + ", column " +
                            std::to_string(c + 1) + ": '" + std::string(1, hc) +
                            "' is not a height (0-9, then a-z) under a fairway cell");
        cell.level = level;
      }
      d.cells[size_t(r) * size_t(d.width) + size_t(c)] = cell;
    }
  }
  if (starts != 1)
    throw CourseError(fileName + ": the grid needs exactly one start 'S', found " +
                      std::to_string(starts));
  if (cups != 1)
    throw CourseError(fileName + ": the grid needs exactly one cup 'H', found " +
                      std::to_string(cups));

  if (top.has("pieces")) {
    const json& list = top.raw("pieces");
    if (!list.is_array()) top.Fail("'pieces' must be a list");
    int index = 0;
    for (const json& pj : list) {
      ++index;
      std::string type = pj.is_object() && pj.contains("type") && pj["type"].is_string()
                             ? pj["type"].get<std::string>()
                             : "";
      const std::string where =
          fileName + ": piece " + std::to_string(index) + (type.empty() ? "" : " (" + type + ")");
      Fields f(pj, where);
      if (type.empty()) f.Fail("needs a 'type'");
      f.has("type");
      d.pieces.push_back(ParsePiece(f, type));
      f.has("comment");
      f.Finish();
      d.pieceNames.push_back("piece " + std::to_string(index) + " (" + type + ")");
    }
  }
  top.has("comment");
  top.Finish();
  return d;
}

CourseDesc ParseCourse(const std::string& text, const std::string& fileName) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // nlohmann's message carries the byte offset; the line is what an author needs.
    if (auto pos = what.find(": "); pos != std::string::npos) what = what.substr(pos + 2);
    throw CourseError(fileName + ": " + LineCol(text, e.byte ? e.byte - 1 : 0) +
                      ": not valid JSON (" + what + ")");
  }
  return ParseCourseJson(j, fileName);
}

CourseDesc LoadCourseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CourseError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseCourse(ss.str(), path);
}

const char* PieceTypeName(const Piece& piece) {
  struct V {
    const char* operator()(const RotatorPiece&) const { return "rotator"; }
    const char* operator()(const FanPiece&) const { return "fan"; }
    const char* operator()(const PipePiece&) const { return "pipe"; }
    const char* operator()(const SpiralPiece&) const { return "spiral"; }
    const char* operator()(const PlankPiece& p) const { return p.bridge ? "bridge" : "ramp"; }
    const char* operator()(const WallPiece&) const { return "wall"; }
    const char* operator()(const BlockPiece&) const { return "block"; }
    const char* operator()(const BumperPiece&) const { return "bumper"; }
    const char* operator()(const PropPiece& p) const {
      switch (p.kind) {
        case PropKind::Tree: return "tree";
        case PropKind::Pine: return "pine";
        case PropKind::Bush: return "bush";
        case PropKind::Rock: return "rock";
        case PropKind::Flowers: return "flowers";
        case PropKind::Fence: return "fence";
        case PropKind::Lamp: return "lamp";
      }
      return "prop";
    }
  };
  return std::visit(V{}, piece);
}

}  // namespace golf
