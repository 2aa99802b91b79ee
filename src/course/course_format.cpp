/*
 * Reads a course file into a CourseDesc and refuses bad input with a CourseError that names the
 * file and, where known, the line. Parse takes the settings first, then the grid with its heights,
 * the pieces and the match web, because later checks need the grid size and the full piece list.
 * JSON objects are read through Fields, which remembers the keys asked for, so Finish belongs
 * after the last read. JsonLines is shared by them and scans the text only when a message needs
 * it. The conversions from grid position to world position and height are here too.
 */
#include "course/course_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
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

// Where each value of a course file starts, by JSON pointer ("/pieces/2/at"), so
// that a message can name the line. Built only when a message needs it.
class JsonLines {
 public:
  // Keeps only the pointer, so the text must outlive this object. A null text is allowed and makes
  // every line unknown.
  explicit JsonLines(const std::string* text) : text_(text) {}
  // 0 when unknown (no text, or no such value).
  int LineOf(const std::string& pointer) {
    Index();
    auto it = lines_.find(pointer);
    return it == lines_.end() ? 0 : it->second;
  }
  // The first number too large for any type, as written, with its line; "" when none.
  std::pair<std::string, int> HugeNumber() {
    Index();
    return huge_;
  }

 private:
  // One open object or array during the scan. An array uses index; an object uses key and
  // expectKey, which tells a string that is a key from one that is a value.
  struct Frame {
    bool object;
    std::string pointer;
    int index = 0;
    std::string key;
    bool expectKey = false;
  };

  // JSON pointers separate their parts with '/', so a key "a/b" is stored as "a~1b", and '~'
  // itself becomes "~0".
  static std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key) {
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
    return out;
  }

  // Walks the text once and notes the line where each value starts. It does not check the syntax
  // and skips what it doesn't recognise, since it must also work on text the JSON parser has
  // refused. When a key occurs twice, emplace keeps the first line.
  void Index() {
    if (indexed_ || !text_) return;
    indexed_ = true;
    const std::string& t = *text_;
    std::vector<Frame> stack;
    int line = 1;
    // The pointer of the value about to start. The root is "", and the 'at' of the third piece is
    // "/pieces/2/at".
    auto here = [&] {
      if (stack.empty()) return std::string();
      const Frame& f = stack.back();
      return f.pointer + "/" + (f.object ? Escape(f.key) : std::to_string(f.index));
    };
    for (size_t i = 0; i < t.size();) {
      const char c = t[i];
      if (c == '\n') {
        ++line;
        ++i;
      } else if (c == '{' || c == '[') {
        const std::string at = here();
        lines_.emplace(at, line);
        stack.push_back({c == '{', at, 0, "", c == '{'});
        ++i;
      } else if (c == '}' || c == ']') {
        if (!stack.empty()) stack.pop_back();
        ++i;
      } else if (c == ',') {
        // A comma means a new key in an object, but the next index in an array.
        if (!stack.empty()) {
          if (stack.back().object)
            stack.back().expectKey = true;
          else
            ++stack.back().index;
        }
        ++i;
      } else if (c == '"') {
        std::string text;
        for (++i; i < t.size() && t[i] != '"'; ++i) {
          // Steps over the backslash so that an escaped quote does not end the string.
          if (t[i] == '\\' && i + 1 < t.size()) ++i;
          if (t[i] == '\n') ++line;
          text += t[i];
        }
        ++i;
        if (!stack.empty() && stack.back().object && stack.back().expectKey) {
          stack.back().key = text;
          stack.back().expectKey = false;
        } else {
          lines_.emplace(here(), line);
        }
      } else if (c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n') {
        const size_t start = i;
        while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i])) && t[i] != ',' &&
               t[i] != ']' && t[i] != '}')
          ++i;
        lines_.emplace(here(), line);
        const std::string token = t.substr(start, i - start);
        // A number such as 1e999 turns into infinity in strtod. Only the first one is kept, for
        // the message in ParseCourse.
        if (huge_.first.empty() && c != 't' && c != 'f' && c != 'n' &&
            !std::isfinite(std::strtod(token.c_str(), nullptr)))
          huge_ = {token, line};
      } else {
        ++i;
      }
    }
  }

  const std::string* text_;
  bool indexed_ = false;
  std::map<std::string, int> lines_;
  std::pair<std::string, int> huge_;
};

// What a course may hold. Every number is bounded, so that no piece can ask the
// builder for unbounded work or push a value out of the range of its type.
constexpr int kMaxGridSize = 100;                      // rows and columns
constexpr float kMargin = 20.f;                        // cells a piece may stand outside the grid
constexpr float kMinLevel = -50.f, kMaxLevel = 100.f;  // height steps
constexpr float kMaxAngle = 3600.f;                    // degrees
constexpr float kMaxLength = 50.f;                     // cells or world units
constexpr size_t kMaxPathPoints = 200;
constexpr float kMaxPipeLength = 400.f;  // cells
constexpr size_t kMaxPieces = 1000;      // pieces a zone may name

// Reads the keys of one JSON object, rejecting keys nobody asked for so that a
// misspelt key is reported instead of silently ignored. Messages start with the
// file and the line of the value they are about.
class Fields {
 public:
  // Holds references to the JSON value and the line index, so both must outlive it. A grid, when
  // given, sets the range for columns and rows; its width and depth must be known by the time a
  // point is read.
  Fields(const json& j, std::string file, std::string what, std::string pointer, JsonLines& lines,
         const CourseDesc* grid = nullptr)
      : j_(j),
        file_(std::move(file)),
        what_(std::move(what)),
        pointer_(std::move(pointer)),
        lines_(lines),
        grid_(grid) {
    if (!j.is_object()) Fail("must be a JSON object");
  }
  // The message for the object itself, or for one of its keys.
  [[noreturn]] void Fail(const std::string& why, const char* key = nullptr) const {
    int line = key ? lines_.LineOf(pointer_ + "/" + key) : 0;
    if (line == 0) line = lines_.LineOf(pointer_);
    std::string where = file_;
    if (line > 0) where += ": line " + std::to_string(line);
    if (!what_.empty()) where += ": " + what_;
    throw CourseError(where + ": " + why);
  }
  // Marks the key as known even when it is absent. Calling it and ignoring the result is how
  // 'comment' is allowed without being read.
  bool has(const char* key) {
    used_.insert(key);
    return j_.contains(key);
  }
  // Throws a JSON exception, not a CourseError, when the key is missing, so callers check with has
  // first.
  const json& raw(const char* key) {
    used_.insert(key);
    return j_.at(key);
  }
  float Number(const char* key, float fallback, float lo, float hi) {
    // The fallback is returned as it is, without the range check.
    if (!has(key)) return fallback;
    return Bounded(j_[key], std::string("'") + key + "'", lo, hi, key);
  }
  float Positive(const char* key, float fallback, float hi = kMaxLength) {
    // The lower limit is left open so that zero and negative values get the message below instead
    // of a range. Bounded then words the range as "at most".
    const float f = Number(key, fallback, std::numeric_limits<float>::lowest(), hi);
    if (f <= 0) Fail(std::string("'") + key + "' must be greater than 0", key);
    return f;
  }
  float Angle(const char* key, float fallback) {
    return Number(key, fallback, -kMaxAngle, kMaxAngle);
  }
  int Int(const char* key, int fallback, int lo, int hi) {
    if (!has(key)) return fallback;
    const json& v = j_[key];
    // A value written as 3.0 is refused too, because JSON for Modern C++ stores it as a
    // floating-point number.
    if (!v.is_number_integer())
      Fail(std::string("'") + key + "' must be a whole number, got " + Shown(v), key);
    // Read wide, so that a value beyond the int range is refused rather than cut.
    long long n = 0;
    bool inRange = true;
    // Values above the long long maximum would turn negative in the conversion and could then seem
    // to be in range, so they are caught while still unsigned.
    if (v.is_number_unsigned()) {
      const auto u = v.get<unsigned long long>();
      inRange = u <= static_cast<unsigned long long>(std::numeric_limits<long long>::max());
      if (inRange) n = static_cast<long long>(u);
    } else {
      n = v.get<long long>();
    }
    if (!inRange || n < lo || n > hi)
      Fail(std::string("'") + key + "' must be from " + std::to_string(lo) + " to " +
               std::to_string(hi) + ", got " + Shown(v),
           key);
    return static_cast<int>(n);
  }
  bool Bool(const char* key, bool fallback) {
    if (!has(key)) return fallback;
    if (!j_[key].is_boolean()) Fail(std::string("'") + key + "' must be true or false", key);
    return j_[key].get<bool>();
  }
  std::string String(const char* key, std::string fallback) {
    if (!has(key)) return fallback;
    if (!j_[key].is_string()) Fail(std::string("'") + key + "' must be a string", key);
    return j_[key].get<std::string>();
  }
  GridPoint Point(const char* key) {
    if (!has(key)) Fail(std::string("needs '") + key + "': [column, row]");
    return ToPoint(j_[key], key, key);
  }
  GridPoint ToPoint(const json& v, const std::string& what, const char* key) const {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      Fail("'" + what + "' must be [column, row], got " + Shown(v), key);
    return {Column(v[0], "'" + what + "'", key), Row(v[1], "'" + what + "'", key)};
  }
  // Grid positions may stand a little outside the grid, never far.
  float Column(const json& v, const std::string& what, const char* key) const {
    // With a grid 10 columns wide the allowed range is -20 to 29.
    const float w = grid_ ? float(grid_->width) : float(kMaxGridSize);
    return Bounded(v, "the column of " + what, -kMargin, w - 1 + kMargin, key);
  }
  float Row(const json& v, const std::string& what, const char* key) const {
    const float d = grid_ ? float(grid_->depth) : float(kMaxGridSize);
    return Bounded(v, "the row of " + what, -kMargin, d - 1 + kMargin, key);
  }
  float Height(const json& v, const std::string& what, const char* key) const {
    return Bounded(v, what, kMinLevel, kMaxLevel, key);
  }
  // Optional floor height: absent means "the grid's height there".
  void Level(float& level, bool& hasLevel) {
    // Leaves both arguments alone when the key is absent, so hasLevel stays false and the builder
    // takes the grid's height.
    if (has("level")) {
      level = Number("level", 0, kMinLevel, kMaxLevel);
      hasLevel = true;
    }
  }
  // Call it after all reads: a key that no read has asked for counts as unknown. That also catches
  // keys that belong to another type, such as 'to' on a tree, because only a fence asks for it.
  void Finish() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!used_.count(it.key())) Fail("unknown key '" + it.key() + "'", it.key().c_str());
  }

  static std::string Shown(const json& v) {
    // The replace handler turns invalid UTF-8 into a substitute character; the default would throw
    // in the middle of making an error message. Long values are cut to 77 characters plus three
    // dots.
    std::string shown = v.dump(-1, ' ', false, json::error_handler_t::replace);
    if (shown.size() > 80) shown = shown.substr(0, 77) + "...";
    return shown;
  }

 private:
  float Bounded(const json& v, const std::string& what, float lo, float hi, const char* key) const {
    if (!v.is_number()) Fail(what + " must be a number, got " + Shown(v), key);
    const double d = v.get<double>();
    // Compared as double before narrowing, so 1e300 is refused and never overflows a float.
    // Written as a negated test, it refuses NaN as well.
    if (!(d >= lo && d <= hi)) {
      char range[64];
      if (lo == std::numeric_limits<float>::lowest())
        std::snprintf(range, sizeof range, "at most %g", double(hi));
      else
        std::snprintf(range, sizeof range, "from %g to %g", double(lo), double(hi));
      Fail(what + " must be " + range + ", got " + Shown(v), key);
    }
    return static_cast<float>(d);
  }

  const json& j_;
  std::string file_, what_, pointer_;
  JsonLines& lines_;
  const CourseDesc* grid_;
  std::set<std::string> used_;
};

// A grid character for a message; bytes that are not printable show as their code.
std::string Printable(char c) {
  // The cast matters because isprint is undefined for negative values, which a plain char can
  // hold. A tab shows as \x09.
  if (std::isprint(static_cast<unsigned char>(c))) return std::string(1, c);
  char code[8];
  std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
  return code;
}

// '9' gives 9, 'a' gives 10 and 'z' gives 35. Anything else, capitals and spaces included, gives
// -1, which the caller must treat as an error.
int LevelFromChar(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
  return -1;
}

// Three whole numbers [inner, middle, outer], each from lo to hi.
void ReadThree(Fields& f, const char* key, int (&out)[3], int lo, int hi) {
  const json& v = f.raw(key);
  auto fits = [&](const json& e) {
    return e.is_number_integer() && e.get<long long>() >= lo && e.get<long long>() <= hi;
  };
  if (!v.is_array() || v.size() != 3 || !fits(v[0]) || !fits(v[1]) || !fits(v[2]))
    f.Fail(std::string("'") + key + "' must be three whole numbers [inner, middle, outer] from " +
               std::to_string(lo) + " to " + std::to_string(hi) + ", got " + Fields::Shown(v),
           key);
  // Written only after all three have passed, so out never holds half a list.
  for (size_t i = 0; i < 3; ++i) out[i] = v[i].get<int>();
}

// Reads the keys of one piece type and checks them against each other. Fallbacks are the defaults
// of the piece's own struct, and the caller runs Finish afterwards, so a new key has to be read in
// its branch here or it is refused.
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
    p.speed = f.Angle("speed", p.speed);
    p.clockwise = f.Bool("clockwise", p.clockwise);
    p.offset = f.Angle("offset", p.offset);
    return p;
  }
  if (type == "fan") {
    FanPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    p.radius = f.Positive("radius", p.radius);
    p.blades = f.Int("blades", p.blades, 2, 4);
    if (p.blades == 3) f.Fail("'blades' must be 2 or 4");
    p.torque = f.Number("torque", p.torque, -10000, 10000);
    p.maxSpeed = f.Positive("maxSpeed", p.maxSpeed, 100);
    return p;
  }
  if (type == "pipe") {
    PipePiece p;
    if (!f.has("path") || !f.raw("path").is_array())
      f.Fail("needs 'path': a list of [column, row, level] points");
    if (f.raw("path").size() > kMaxPathPoints)
      f.Fail("'path' has more than " + std::to_string(kMaxPathPoints) + " points", "path");
    for (const json& pt : f.raw("path")) {
      if (!pt.is_array() || pt.size() != 3 || !pt[0].is_number() || !pt[1].is_number() ||
          !pt[2].is_number())
        f.Fail("each 'path' point must be [column, row, level], got " + Fields::Shown(pt), "path");
      // One more than the points stored so far, which is the number of the point being read,
      // counted from 1.
      const std::string what = "'path' point " + std::to_string(p.path.size() + 1);
      p.path.push_back({{f.Column(pt[0], what, "path"), f.Row(pt[1], what, "path")},
                        f.Height(pt[2], what, "path")});
    }
    if (p.path.size() < 2) f.Fail("'path' needs at least two points");
    // Levels don't count towards the length: from (0, 0) to (3, 4) is 5 cells whatever the
    // heights.
    float length = 0;  // in cells, across the grid
    for (size_t i = 1; i < p.path.size(); ++i)
      length += std::hypot(p.path[i].at.col - p.path[i - 1].at.col,
                           p.path[i].at.row - p.path[i - 1].at.row);
    if (length > kMaxPipeLength)
      f.Fail("'path' runs " + std::to_string(int(length)) + " cells; a pipe may run at most " +
                 std::to_string(int(kMaxPipeLength)),
             "path");
    // Refuses steps of no length, which have no direction. Only neighbours are compared, so a path
    // may come back to an earlier point, and a vertical step with the same column and row but
    // another level passes.
    for (size_t i = 1; i < p.path.size(); ++i) {
      const auto& a = p.path[i - 1];
      const auto& b = p.path[i];
      if (a.at.col == b.at.col && a.at.row == b.at.row && a.level == b.level)
        f.Fail("'path' has the same point twice in a row (point " + std::to_string(i) + ")");
    }
    p.radius = f.Positive("radius", p.radius, 5);
    // The ball's radius is 0.2, so the smallest pipe leaves 0.05 around it.
    if (p.radius < 0.25f) f.Fail("'radius' must be at least 0.25 so the ball fits");
    return p;
  }
  if (type == "spiral") {
    SpiralPiece p;
    p.at = f.Point("at");
    p.top = f.Number("top", p.top, kMinLevel, kMaxLevel);
    p.bottom = f.Number("bottom", p.bottom, kMinLevel, kMaxLevel);
    if (p.top <= p.bottom) f.Fail("'top' must be higher than 'bottom'");
    p.inner = f.Positive("inner", p.inner);
    p.outer = f.Positive("outer", p.outer);
    if (p.outer <= p.inner) f.Fail("'outer' must be larger than 'inner'");
    p.start = f.Angle("start", p.start);
    p.turns = f.Positive("turns", p.turns, 20);
    p.clockwise = f.Bool("clockwise", p.clockwise);
    // The range lets negative values through so that the clearer message below can refuse them.
    p.leadIn = f.Number("leadIn", 0, -kMaxLength, kMaxLength);
    p.leadOut = f.Number("leadOut", 0, -kMaxLength, kMaxLength);
    if (p.leadIn < 0 || p.leadOut < 0) f.Fail("'leadIn' and 'leadOut' cannot be negative");
    return p;
  }
  if (type == "ramp" || type == "bridge") {
    PlankPiece p;
    p.bridge = type == "bridge";
    p.from = f.Point("from");
    p.to = f.Point("to");
    if (p.from.col == p.to.col && p.from.row == p.to.row)
      f.Fail("'from' and 'to' are the same point");
    if (type == "ramp") {
      p.fromLevel = f.Number("fromLevel", 0, kMinLevel, kMaxLevel);
      p.toLevel = f.Number("toLevel", 0, kMinLevel, kMaxLevel);
    } else {
      // On a bridge 'level' sets both ends and either end can then be given its own: level 2 with
      // toLevel 3 runs from 2 to 3. A ramp never asks for 'level', so there it is an unknown key.
      p.fromLevel = p.toLevel = f.Number("level", 0, kMinLevel, kMaxLevel);
      p.fromLevel = f.Number("fromLevel", p.fromLevel, kMinLevel, kMaxLevel);
      p.toLevel = f.Number("toLevel", p.toLevel, kMinLevel, kMaxLevel);
    }
    p.width = f.Positive("width", p.width, 20);
    p.rails = f.Bool("rails", p.rails);
    return p;
  }
  if (type == "wall") {
    WallPiece p;
    p.from = f.Point("from");
    p.to = f.Point("to");
    if (p.from.col == p.to.col && p.from.row == p.to.row)
      f.Fail("'from' and 'to' are the same point");
    f.Level(p.level, p.hasLevel);
    p.height = f.Positive("height", p.height, 20);
    p.thickness = f.Positive("thickness", p.thickness, 5);
    return p;
  }
  if (type == "block") {
    BlockPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    if (f.has("size")) {
      const json& s = f.raw("size");
      // The type test comes first because get<double> would throw on a string.
      auto fits = [](const json& v) {
        return v.is_number() && v.get<double>() > 0 && v.get<double>() <= kMaxLength;
      };
      if (!s.is_array() || s.size() != 3 || !fits(s[0]) || !fits(s[1]) || !fits(s[2]))
        f.Fail("'size' must be three numbers [width, height, depth], each above 0 and at most " +
                   std::to_string(int(kMaxLength)) + ", got " + Fields::Shown(s),
               "size");
      p.size = {s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
    }
    p.rotation = f.Angle("rotation", p.rotation);
    return p;
  }
  if (type == "bumper") {
    BumperPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    p.radius = f.Positive("radius", p.radius, 5);
    return p;
  }
  if (type == "pipezone") {
    PipeZonePiece p;
    p.from = f.Point("from");
    p.to = f.Point("to");
    // Sharing either a column or a row would leave an area without width or depth. The corners may
    // come in either order.
    if (p.from.col == p.to.col || p.from.row == p.to.row)
      f.Fail("'from' and 'to' must be opposite corners of an area");
    f.Level(p.level, p.hasLevel);
    p.height = f.Positive("height", p.height, 20);
    const std::string hiding = f.String("hiding", "transparent");
    if (hiding != "transparent" && hiding != "deactivate")
      f.Fail("'hiding' must be \"transparent\" or \"deactivate\", got \"" + hiding + "\"",
             "hiding");
    p.deactivate = hiding == "deactivate";
    if (!f.has("hides") || !f.raw("hides").is_array() || f.raw("hides").empty())
      f.Fail("'hides' must list the numbers of the pieces to hide", "hides");
    if (f.raw("hides").size() > kMaxPieces) f.Fail("'hides' lists too many pieces", "hides");
    // Checks only that the numbers are plausible. Whether such a piece exists and may be hidden is
    // settled in Parse, once all pieces are read.
    for (const json& n : f.raw("hides")) {
      if (!n.is_number_integer() || n.get<long long>() < 1 ||
          n.get<long long>() > static_cast<long long>(kMaxPieces))
        f.Fail("each of 'hides' must be a piece number from 1, got " + Fields::Shown(n), "hides");
      p.hides.push_back(n.get<int>());
    }
    return p;
  }
  if (type == "waterfall") {
    WaterfallPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    p.width = f.Positive("width", p.width, 20);
    p.height = f.Positive("height", p.height, 20);
    p.facing = f.Angle("facing", p.facing);
    p.speed = f.Number("speed", p.speed, -10, 10);
    return p;
  }
  if (type == "rings") {
    RingsPiece p;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    if (f.has("radii")) ReadThree(f, "radii", p.radii, 1, 10);
    // Stands outside the test for 'radii', so the default radii must keep this order as well.
    if (p.radii[0] >= p.radii[1] || p.radii[1] >= p.radii[2])
      f.Fail("'radii' must grow from the inner ring to the outer one", "radii");
    if (f.has("multipliers")) {
      ReadThree(f, "multipliers", p.multipliers, 1, 100);
      p.hasMultipliers = true;
    }
    return p;
  }
  if (type == "cup") {
    CupPiece p;
    const GridPoint at = f.Point("at");
    // Point allows fractions, but a cup replaces one whole cell, so 2.5 is refused and the casts
    // below lose nothing. CheckTargets later makes sure the cell is a fairway.
    if (at.col != std::floor(at.col) || at.row != std::floor(at.row))
      f.Fail("'at' must be the centre of a cell (whole numbers)", "at");
    p.col = static_cast<int>(at.col);
    p.row = static_cast<int>(at.row);
    p.multiplier = f.Int("multiplier", p.multiplier, 1, 100);
    return p;
  }
  if (type == "zone") {
    ZonePiece p;
    p.from = f.Point("from");
    p.to = f.Point("to");
    if (p.from.col == p.to.col || p.from.row == p.to.row)
      f.Fail("'from' and 'to' must be opposite corners of an area");
    f.Level(p.level, p.hasLevel);
    p.height = f.Positive("height", p.height, 20);
    p.multiplier = f.Int("multiplier", p.multiplier, 1, 100);
    return p;
  }
  static const std::pair<const char*, PropKind> kProps[] = {
      {"tree", PropKind::Tree}, {"pine", PropKind::Pine},       {"bush", PropKind::Bush},
      {"rock", PropKind::Rock}, {"flowers", PropKind::Flowers}, {"fence", PropKind::Fence},
      {"lamp", PropKind::Lamp}};
  for (auto& [name, kind] : kProps) {
    if (type != name) continue;
    PropPiece p;
    p.kind = kind;
    p.at = f.Point("at");
    f.Level(p.level, p.hasLevel);
    p.scale = f.Positive("scale", p.scale, 20);
    p.rotation = f.Angle("rotation", p.rotation);
    // A fence needs its second end; there is no default for it.
    if (kind == PropKind::Fence) p.to = f.Point("to");
    return p;
  }
  // Fail never returns, which is why the function needs no return value here.
  f.Fail("unknown piece type '" + type +
         "' (known: rotator, fan, pipe, spiral, ramp, bridge, wall, block, bumper, tree, pine, "
         "bush, rock, flowers, fence, lamp, pipezone, waterfall)");
}

}  // namespace

// Centres the grid on the origin, with row 0 at the far +Z end. In a grid 4 wide with cells of 1,
// column 0 lies at x -1.5 and column 3 at 1.5. The height is always 0; callers add it from the
// level.
Vec3 CourseDesc::World(GridPoint p) const {
  return {(p.col + 0.5f - width * 0.5f) * cell, 0.f, (depth * 0.5f - p.row - 0.5f) * cell};
}

// A slope climbs exactly one level across its cell, towards dir, starting from the cell's own
// level at the low edge. On an east slope of level 2, u 0.25 gives 2.25. Other kinds are flat.
float Cell::SurfaceLevel(float u, float v) const {
  if (kind != CellKind::Slope) return float(level);
  float t = 0;  // 0 at the low edge, 1 at the high edge
  switch (dir) {
    case Dir::North:
      t = 1 - v;
      break;
    case Dir::South:
      t = v;
      break;
    case Dir::East:
      t = u;
      break;
    case Dir::West:
      t = 1 - u;
      break;
  }
  // Rounding can put a point on the edge just outside 0 to 1; the clamp keeps it on the slope.
  return float(level) + std::clamp(t, 0.f, 1.f);
}

float CourseDesc::LevelAt(GridPoint p) const {
  // Cell centres are whole numbers, so half is added before rounding down: column 2.3 is in cell 2
  // with u 0.8, and 2.5 already belongs to cell 3 with u 0. Points outside the grid count as level
  // 0.
  const int c = int(std::floor(p.col + 0.5f));
  const int r = int(std::floor(p.row + 0.5f));
  if (!inside(c, r)) return 0;
  // Position inside the cell: 0 west .. 1 east, 0 north .. 1 south.
  return at(c, r).SurfaceLevel(p.col + 0.5f - float(c), p.row + 0.5f - float(r));
}

namespace {

// "2:0,1" is area 2, row 0, column 1.
bool ParseNodeId(const json& v, MatchNodeId& id) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  int a = 0, r = 0, c = 0;
  char tail = 0;
  // The extra %c catches anything after the column: "2:0,1" fills three values, "2:0,1x" four, and
  // only three is accepted. Negative numbers pass here and fail the later test for whether the
  // node exists.
  if (std::sscanf(s.c_str(), "%d:%d,%d%c", &a, &r, &c, &tail) != 3) return false;
  id = {a, r, c};
  return true;
}

std::string NodeIdText(const MatchNodeId& id) {
  return std::to_string(id.area) + ":" + std::to_string(id.row) + "," + std::to_string(id.column);
}

// Reads the areas first, since the links can only be checked against nodes that are already known.
// Every node must end up with at least one link leaving it.
MatchWeb ParseMatch(Fields& m, const std::string& fileName, JsonLines& lines, const CourseDesc& d) {
  MatchWeb web;
  web.present = true;
  web.enemy = m.Point("enemy");
  if (!m.has("areas") || !m.raw("areas").is_array() || m.raw("areas").empty())
    m.Fail("needs 'areas': a list of node areas");
  int index = 0;
  for (const json& aj : m.raw("areas")) {
    // Areas are numbered from 0 in messages, as they are in node names; links are numbered from 1.
    Fields f(aj, fileName, "match area " + std::to_string(index),
             "/match/areas/" + std::to_string(index), lines, &d);
    MatchArea a;
    a.from = f.Point("from");
    a.to = f.Point("to");
    a.columns = f.Int("columns", 1, 1, 20);
    a.rows = f.Int("rows", 1, 1, 20);
    a.radius = f.Positive("radius", a.radius, 5);
    f.Level(a.level, a.hasLevel);
    f.has("comment");
    f.Finish();
    web.areas.push_back(a);
    ++index;
  }
  auto exists = [&](const MatchNodeId& id) {
    return id.area >= 0 && id.area < int(web.areas.size()) && id.row >= 0 &&
           id.row < web.areas[size_t(id.area)].rows && id.column >= 0 &&
           id.column < web.areas[size_t(id.area)].columns;
  };
  if (!m.has("links") || !m.raw("links").is_array())
    m.Fail("needs 'links': a list of [from, to, weight]");
  static const char* kWeights[] = {"Auto", "Min", "Low", "Mid", "High", "Max"};
  index = 0;
  for (const json& lj : m.raw("links")) {
    const std::string where = "link " + std::to_string(index + 1);
    MatchLink l;
    if (!lj.is_array() || lj.size() < 2 || lj.size() > 3 || !ParseNodeId(lj[0], l.from) ||
        !ParseNodeId(lj[1], l.to))
      m.Fail(where + " must be [\"area:row,column\", \"area:row,column\", weight], got " +
                 Fields::Shown(lj),
             "links");
    if (lj.size() == 3) {
      // -1 marks a weight that matches no name; otherwise the weight is the name's position in the
      // list, so "Mid" is 3. A link with two entries keeps the struct's default.
      l.weight = -1;
      for (int w = 0; w < 6; ++w)
        if (lj[2].is_string() && lj[2].get<std::string>() == kWeights[w]) l.weight = w;
      if (l.weight < 0)
        m.Fail(where + ": the weight must be Auto, Min, Low, Mid, High or Max", "links");
    }
    for (const MatchNodeId* id : {&l.from, &l.to})
      if (!exists(*id)) m.Fail(where + ": there is no node " + NodeIdText(*id), "links");
    if (l.from == l.to) m.Fail(where + ": a node cannot link to itself", "links");
    // Only the same direction counts as a repeat. The link back from one node to the other is a
    // separate entry and is allowed.
    for (const MatchLink& o : web.links)
      if (o.from == l.from && o.to == l.to)
        m.Fail(where + ": " + NodeIdText(l.from) + " already links to " + NodeIdText(l.to),
               "links");
    web.links.push_back(l);
    ++index;
  }
  // A node without links would aim at itself and the opponent would circle it.
  for (int a = 0; a < int(web.areas.size()); ++a)
    for (int r = 0; r < web.areas[size_t(a)].rows; ++r)
      for (int c = 0; c < web.areas[size_t(a)].columns; ++c) {
        const MatchNodeId id{a, r, c};
        bool linked = false;
        // Only links that leave the node count. One that is merely the end of other links is still
        // refused.
        for (const MatchLink& l : web.links) linked = linked || l.from == id;
        if (!linked) m.Fail("node " + NodeIdText(id) + " has no links", "links");
      }
  return web;
}

// What each kind of course may hold: rings, cups and zones only on bonus courses, the
// lucky shot exactly one ring target without multipliers, a mini-game at least one
// target, every one with its multipliers. A cup takes the place of a flat fairway cell.
void CheckTargets(CourseDesc& d, const std::string& kind) {
  int rings = 0, targets = 0;
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    const Piece& piece = d.pieces[i];
    const bool isTarget = std::holds_alternative<RingsPiece>(piece) ||
                          std::holds_alternative<CupPiece>(piece) ||
                          std::holds_alternative<ZonePiece>(piece);
    if (!isTarget) continue;
    const std::string where = d.file + ": " + d.pieceNames[i];
    ++targets;
    if (d.kind == CourseKind::Level)
      throw CourseError(where + ": targets belong on \"luckyshot\" and \"minigame\" courses");
    if (const auto* r = std::get_if<RingsPiece>(&piece)) {
      ++rings;
      if (d.kind == CourseKind::LuckyShot && r->hasMultipliers)
        throw CourseError(where +
                          ": the lucky shot pays its own ring rewards; leave out "
                          "'multipliers'");
      if (d.kind == CourseKind::MiniGame && !r->hasMultipliers)
        throw CourseError(where + ": a mini-game's rings need 'multipliers'");
    } else if (d.kind == CourseKind::LuckyShot) {
      throw CourseError(where + ": a lucky-shot course has only its rings");
    }
    if (const auto* cup = std::get_if<CupPiece>(&piece)) {
      if (!d.inside(cup->col, cup->row) || d.at(cup->col, cup->row).kind != CellKind::Fairway)
        throw CourseError(where +
                          ": a cup stands in place of a plain fairway cell '.', at column " +
                          std::to_string(cup->col) + ", row " + std::to_string(cup->row));
      // From here on the cell is no longer fairway, so a second cup piece on the same cell fails
      // the test above. hasHole stays false, which keeps BuildCup from adding the level's single
      // hole as well.
      d.cells[size_t(cup->row) * size_t(d.width) + size_t(cup->col)].kind = CellKind::Cup;
    }
  }
  if (d.kind == CourseKind::LuckyShot && rings != 1)
    throw CourseError(d.file + ": a " + kind + " course needs exactly one 'rings' piece, found " +
                      std::to_string(rings));
  if (d.kind == CourseKind::MiniGame && targets == 0)
    throw CourseError(d.file + ": a " + kind +
                      " course needs at least one target ('rings', 'cup' or 'zone')");
}

CourseDesc Parse(const json& j, const std::string& fileName, JsonLines& lines) {
  CourseDesc d;
  d.file = fileName;
  Fields top(j, fileName, "", "", lines);
  // "file: line 4: grid row 2, column 3" for messages about one grid character.
  auto rowPlace = [&](const char* list, int r, int c) {
    // Finds the line of the row's string. Rows and columns in these messages count from 1, while
    // positions in pieces count from 0.
    const int line = lines.LineOf("/" + std::string(list) + "/" + std::to_string(r));
    return fileName + (line > 0 ? ": line " + std::to_string(line) : "") + ": " + list + " row " +
           std::to_string(r + 1) + ", column " + std::to_string(c + 1);
  };
  d.title = top.String("title", "");
  const std::string kind = top.String("kind", "level");
  if (kind == "luckyshot")
    d.kind = CourseKind::LuckyShot;
  else if (kind == "minigame")
    d.kind = CourseKind::MiniGame;
  else if (kind != "level")
    top.Fail("'kind' must be \"level\", \"luckyshot\" or \"minigame\", got \"" + kind + "\"",
             "kind");
  const bool bonus = d.kind != CourseKind::Level;
  // A bonus course is one shot.
  if (bonus) d.par = d.allowedShots = 1;
  d.par = top.Int("par", d.par, 1, 20);
  d.allowedShots = top.Int("allowedShots", d.allowedShots, 1, 50);
  if (bonus && d.allowedShots != 1)
    top.Fail("a " + kind + " course allows exactly one shot", "allowedShots");
  d.completionReward = top.Int("completionReward", d.completionReward, 0, 100000);
  if (d.allowedShots < d.par) top.Fail("'allowedShots' is below 'par'", "allowedShots");
  d.cell = top.Positive("cell", d.cell, 10);
  d.step = top.Positive("step", d.step, 5);

  if (!top.has("grid") || !top.raw("grid").is_array() || top.raw("grid").empty())
    top.Fail("needs 'grid': a list of strings, one per row, far end first");
  if (top.raw("grid").size() > size_t(kMaxGridSize))
    top.Fail("'grid' has more than " + std::to_string(kMaxGridSize) + " rows", "grid");
  std::vector<std::string> rows;
  for (const json& r : top.raw("grid")) {
    if (!r.is_string()) top.Fail("every 'grid' row must be a string", "grid");
    rows.push_back(r.get<std::string>());
    if (rows.back().size() > size_t(kMaxGridSize))
      top.Fail("'grid' row " + std::to_string(rows.size()) + " has more than " +
                   std::to_string(kMaxGridSize) + " columns",
               "grid");
  }
  std::vector<std::string> heights;
  if (top.has("heights")) {
    const json& h = top.raw("heights");
    if (!h.is_array()) top.Fail("'heights' must be a list of strings like 'grid'", "heights");
    for (const json& r : h) {
      if (!r.is_string()) top.Fail("every 'heights' row must be a string", "heights");
      heights.push_back(r.get<std::string>());
    }
    if (heights.size() != rows.size())
      top.Fail("'heights' has " + std::to_string(heights.size()) + " rows but 'grid' has " +
                   std::to_string(rows.size()),
               "heights");
  }
  d.depth = int(rows.size());
  // The longest row sets the width, and shorter ones are filled up with Void cells. If all rows
  // are empty the width is 0 and the check for one start refuses the course.
  for (auto& r : rows) d.width = std::max(d.width, int(r.size()));
  d.cells.resize(size_t(d.width) * size_t(d.depth));
  int starts = 0, cups = 0;
  for (int r = 0; r < d.depth; ++r) {
    for (int c = 0; c < d.width; ++c) {
      const char ch = c < int(rows[size_t(r)].size()) ? rows[size_t(r)][size_t(c)] : ' ';
      Cell cell;
      switch (ch) {
        case ' ':
          cell.kind = CellKind::Void;
          break;
        case '_':
          cell.kind = CellKind::Gap;
          break;
        case '.':
          cell.kind = CellKind::Fairway;
          break;
        case 'S':
          cell.kind = CellKind::Start;
          ++starts;
          break;
        case 'H':
          cell.kind = CellKind::Cup;
          ++cups;
          // A further 'H' would overwrite the position, but the count below refuses a grid with
          // more than one.
          d.hasHole = true;
          d.holeCol = c;
          d.holeRow = r;
          break;
        case '#':
          cell.kind = CellKind::Block;
          break;
        case 'o':
          cell.kind = CellKind::Bumper;
          break;
        case '=':
          cell.kind = CellKind::BridgeX;
          break;
        case '|':
          cell.kind = CellKind::BridgeZ;
          break;
        case '^':
          cell.kind = CellKind::Slope;
          cell.dir = Dir::North;
          break;
        case '>':
          cell.kind = CellKind::Slope;
          cell.dir = Dir::East;
          break;
        case 'v':
          cell.kind = CellKind::Slope;
          cell.dir = Dir::South;
          break;
        case '<':
          cell.kind = CellKind::Slope;
          cell.dir = Dir::West;
          break;
        default:
          throw CourseError(rowPlace("grid", r, c) + ": unknown cell '" + Printable(ch) +
                            "' (use space . _ S H # o = | ^ > v <)");
      }
      // Only cells with a floor need a height, so other characters at that place in 'heights' are
      // ignored. A heights row that is too short reads as a space, which is an error under a floor
      // cell.
      if (!heights.empty() && cell.floor()) {
        const std::string& hr = heights[size_t(r)];
        const char hc = c < int(hr.size()) ? hr[size_t(c)] : ' ';
        const int level = LevelFromChar(hc);
        if (level < 0)
          throw CourseError(rowPlace("heights", r, c) + ": '" + Printable(hc) +
                            "' is not a height (0-9, then a-z) under a fairway cell");
        cell.level = level;
      }
      d.cells[size_t(r) * size_t(d.width) + size_t(c)] = cell;
    }
  }
  if (starts != 1)
    throw CourseError(fileName + ": the grid needs exactly one start 'S', found " +
                      std::to_string(starts));
  if (!bonus && cups != 1)
    throw CourseError(fileName + ": the grid needs exactly one cup 'H', found " +
                      std::to_string(cups));
  if (bonus && cups != 0)
    throw CourseError(fileName + ": a " + kind +
                      " course has no cup 'H'; its targets are listed as pieces");

  if (top.has("pieces")) {
    const json& list = top.raw("pieces");
    if (!list.is_array()) top.Fail("'pieces' must be a list", "pieces");
    int index = 0;
    for (const json& pj : list) {
      ++index;
      // The type is looked up before Fields exists because its name is part of every message about
      // the piece. An entry that is not an object gets an empty type here and is refused by the
      // Fields constructor.
      std::string type = pj.is_object() && pj.contains("type") && pj["type"].is_string()
                             ? pj["type"].get<std::string>()
                             : "";
      const std::string what =
          "piece " + std::to_string(index) + (type.empty() ? "" : " (" + type + ")");
      Fields f(pj, fileName, what, "/pieces/" + std::to_string(index - 1), lines, &d);
      if (type.empty()) f.Fail("needs a 'type'");
      // The type was read directly from the JSON, so it has to be marked as known or Finish would
      // refuse it.
      f.has("type");
      d.pieces.push_back(ParsePiece(f, type));
      f.has("comment");
      f.Finish();
      d.pieceNames.push_back("piece " + std::to_string(index) + " (" + type + ")");
    }
  }
  // A zone may name pieces that come after it, so its list is checked once all are read.
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    const auto* zone = std::get_if<PipeZonePiece>(&d.pieces[i]);
    if (!zone) continue;
    for (int n : zone->hides) {
      const std::string where =
          fileName + ": " + d.pieceNames[i] + ": 'hides' names piece " + std::to_string(n);
      if (n > int(d.pieces.size()))
        throw CourseError(where + ", but the course has " + std::to_string(d.pieces.size()) +
                          " pieces");
      // Pieces are numbered from 1, so piece 1 is at index 0. ParsePiece has already refused
      // numbers below 1.
      const Piece& target = d.pieces[size_t(n - 1)];
      if (std::holds_alternative<PipeZonePiece>(target) ||
          std::holds_alternative<WaterfallPiece>(target))
        throw CourseError(where + ", a " + PieceTypeName(target) + ", which draws nothing to hide");
      // Taking a piece's drawing away must not take away what the ball rolls on.
      if (zone->deactivate && !std::holds_alternative<PipePiece>(target) &&
          !std::holds_alternative<PropPiece>(target))
        throw CourseError(where + ", a " + PieceTypeName(target) +
                          "; \"deactivate\" hides only pipes and scenery (use \"transparent\")");
    }
  }
  // Comes after all pieces are read, because it counts targets over the whole course and turns the
  // cells of cup pieces into cups.
  CheckTargets(d, kind);
  if (top.has("match")) {
    Fields m(top.raw("match"), fileName, "match", "/match", lines, &d);
    d.match = ParseMatch(m, fileName, lines, d);
    m.has("comment");
    m.Finish();
  }
  top.has("comment");
  top.Finish();
  return d;
}

}  // namespace

// For JSON that is already parsed. There is no text to search, so messages name the piece but no
// line.
CourseDesc ParseCourseJson(const json& j, const std::string& fileName) {
  JsonLines noLines(nullptr);
  return Parse(j, fileName, noLines);
}

CourseDesc ParseCourse(const std::string& text, const std::string& fileName) {
  JsonLines lines(&text);
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    // Cuts off the library's prefix with its own error code and position, up to the first ": ".
    std::string what = e.what();
    // nlohmann's message carries the byte offset; the line is what an author needs.
    if (auto pos = what.find(": "); pos != std::string::npos) what = what.substr(pos + 2);
    // The library counts bytes from 1 and LineCol from 0; a byte of 0 means no position and is
    // kept from wrapping round.
    throw CourseError(fileName + ": " + LineCol(text, e.byte ? e.byte - 1 : 0) +
                      ": not valid JSON (" + what + ")");
  } catch (const json::exception&) {
    // A number too large for any type.
    const auto [number, line] = lines.HugeNumber();
    throw CourseError(fileName + (line > 0 ? ": line " + std::to_string(line) : "") + ": " +
                      (number.empty() ? "a number" : "'" + number + "'") + " is too large");
  }
  return Parse(j, fileName, lines);
}

CourseDesc LoadCourseFile(const std::string& path) {
  // Binary mode hands over the bytes unchanged, so the byte offsets in parse errors match the
  // file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CourseError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseCourse(ss.str(), path);
}

// Gives the name used for 'type' in a course file, for use in messages. std::visit needs an
// overload for every alternative of Piece, so a new piece type without one does not compile.
const char* PieceTypeName(const Piece& piece) {
  struct V {
    const char* operator()(const RotatorPiece&) const { return "rotator"; }
    const char* operator()(const FanPiece&) const { return "fan"; }
    const char* operator()(const PipePiece&) const { return "pipe"; }
    const char* operator()(const SpiralPiece&) const { return "spiral"; }
    // Ramps and bridges share one struct, so the flag decides the name.
    const char* operator()(const PlankPiece& p) const { return p.bridge ? "bridge" : "ramp"; }
    const char* operator()(const WallPiece&) const { return "wall"; }
    const char* operator()(const BlockPiece&) const { return "block"; }
    const char* operator()(const BumperPiece&) const { return "bumper"; }
    const char* operator()(const PipeZonePiece&) const { return "pipezone"; }
    const char* operator()(const WaterfallPiece&) const { return "waterfall"; }
    const char* operator()(const RingsPiece&) const { return "rings"; }
    const char* operator()(const CupPiece&) const { return "cup"; }
    const char* operator()(const ZonePiece&) const { return "zone"; }
    const char* operator()(const PropPiece& p) const {
      switch (p.kind) {
        case PropKind::Tree:
          return "tree";
        case PropKind::Pine:
          return "pine";
        case PropKind::Bush:
          return "bush";
        case PropKind::Rock:
          return "rock";
        case PropKind::Flowers:
          return "flowers";
        case PropKind::Fence:
          return "fence";
        case PropKind::Lamp:
          return "lamp";
      }
      return "prop";
    }
  };
  return std::visit(V{}, piece);
}

}  // namespace golf
