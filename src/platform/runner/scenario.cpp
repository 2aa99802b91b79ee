#include "platform/runner/scenario.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/device/device_info.h"
#include "platform/input/input.h"
#include "platform/storage/stored_settings.h"

namespace eng {

namespace {

std::vector<std::string> Tokenise(const std::string& line, int lineNo, const std::string& name,
                                  std::vector<bool>& quoted) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string tok;
    quoted.push_back(line[i] == '"');
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        tok += line[i++];
      }
      if (i >= line.size())
        throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": unterminated quote");
      ++i;
    } else if (line[i] == '{' || line[i] == '[') {
      // A JSON value runs to the end of the line.
      tok = line.substr(i);
      i = line.size();
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) tok += line[i++];
    }
    out.push_back(tok);
  }
  return out;
}

const std::vector<std::pair<std::string, std::pair<size_t, size_t>>> kVerbs = {
    // verb, {min args, max args}
    {"wait", {1, 1}},     {"wait-until", {4, 6}}, {"down", {1, 2}},  {"move", {1, 3}},
    {"up", {0, 0}},       {"drag", {4, 7}},       {"press", {1, 1}}, {"set", {3, 3}},
    {"get", {2, 2}},      {"delete", {1, 1}},     {"connection", {1, 1}},
    {"probe", {2, 2}},    {"expect", {4, 4}},     {"events", {0, 0}}, {"log", {1, 1}},
    {"ad", {1, 1}},       {"key", {1, 1}},
};

// A number written in a step: finite and from lo to hi, or the step's error.
double ParseNumber(const ScenarioStep& s, const std::string& text, double lo = -1e9,
                   double hi = 1e9) {
  double v = 0;
  try {
    size_t used = 0;
    v = std::stod(text, &used);
    if (used != text.size()) throw std::invalid_argument(text);
  } catch (const std::exception&) {
    throw std::runtime_error("line " + std::to_string(s.line) + ": '" + text + "' is not a number");
  }
  if (!std::isfinite(v) || v < lo || v > hi) {
    char range[64];
    std::snprintf(range, sizeof range, "%.10g to %.10g", lo, hi);
    throw std::runtime_error("line " + std::to_string(s.line) + ": " + text + " is out of range (" +
                             range + ")");
  }
  return v;
}

// A whole number of frames, or an integer setting; fractions are cut towards zero.
int ParseWhole(const ScenarioStep& s, const std::string& text, int lo, int hi) {
  return static_cast<int>(ParseNumber(s, text, lo, hi));
}

// The longest wait and timeout a scenario may ask for, about four days at 60 frames a second.
constexpr int kMaxFrames = 20'000'000;
constexpr double kMaxSeconds = kMaxFrames / 60.0;

// Steps print one JSON line each; text that is not UTF-8 (a typo in the file, a stored
// value) is shown with replacement characters instead of failing the run.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json ParseValue(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const std::exception&) {
    return text;  // a bare word is a string
  }
}

struct Probe {
  Json value;
  std::string error;
};

// "Player" "PlayerController.shotReady"
Probe ReadProbe(const std::string& path, const std::string& field) {
  GameObject* go = GameObject::Find(path);
  if (!go) return {nullptr, "no active object at '" + path + "'"};
  const size_t dot = field.find('.');
  if (dot == std::string::npos) {
    if (field == "active") return {go->activeInHierarchy(), ""};
    if (field == "position") {
      const Vec3 p = go->transform().position();
      return {Json::array({p.x, p.y, p.z}), ""};
    }
    return {nullptr, "write Component.field, or active / position"};
  }
  const std::string type = field.substr(0, dot);
  const std::string name = field.substr(dot + 1);
  Component* c = go->GetComponentByTypeName(type);
  if (!c) return {nullptr, "'" + path + "' has no " + type};
  try {
    return {GetField(*c, name), ""};
  } catch (const std::exception& e) {
    return {nullptr, e.what()};
  }
}

bool Matches(const Json& value, const std::string& op, const Json& expected) {
  if (op == "==") {
    if (value.is_number() && expected.is_number())
      return std::fabs(value.get<double>() - expected.get<double>()) < 1e-4;
    return value == expected;
  }
  if (op == "!=") return !Matches(value, "==", expected);
  if (!value.is_number() || !expected.is_number()) return false;
  const double a = value.get<double>(), b = expected.get<double>();
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  if (op == ">=") return a >= b;
  return false;
}

}  // namespace

Scenario Scenario::Parse(const std::string& text, const std::string& name) {
  Scenario sc;
  sc.name = name;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<bool> quoted;
    auto toks = Tokenise(line, lineNo, name, quoted);
    if (toks.empty()) continue;
    ScenarioStep step{toks[0], {toks.begin() + 1, toks.end()}, {quoted.begin() + 1, quoted.end()},
                      lineNo};
    auto it = std::find_if(kVerbs.begin(), kVerbs.end(),
                           [&](const auto& v) { return v.first == step.verb; });
    if (it == kVerbs.end())
      throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": unknown step '" +
                               step.verb + "'");
    if (step.args.size() < it->second.first || step.args.size() > it->second.second)
      throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": '" + step.verb +
                               "' takes " + std::to_string(it->second.first) + " to " +
                               std::to_string(it->second.second) + " arguments");
    sc.steps.push_back(std::move(step));
  }
  return sc;
}

Scenario Scenario::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read scenario file " + path);
  std::stringstream buf;
  buf << in.rdbuf();
  return Parse(buf.str(), path);
}

struct ScenarioRunner::State {
  int waitFrames = -1;         // frames left for the current wait step
  long untilDeadline = -1;     // frame at which wait-until gives up
  int dragFrame = -1;          // progress of a drag step
  Vec2 dragFrom{0}, dragBy{0};
  int dragFrames = 0;
  bool pointerStepDone = false;  // a pointer step takes effect on the next frame
};

ScenarioRunner::ScenarioRunner(Scenario scenario, std::ostream& out)
    : scenario_(std::move(scenario)), out_(out), state_(std::make_unique<State>()) {}

ScenarioRunner::~ScenarioRunner() = default;

bool ScenarioRunner::finished() const { return next_ >= scenario_.steps.size(); }

void ScenarioRunner::Fail(const ScenarioStep& s, const std::string& why) {
  ++failures_;
  out_ << Dump(Json{{"line", s.line}, {"step", s.verb}, {"error", why}}) << std::endl;
  Log::Error("runner", scenario_.name, ":", s.line, ": ", why);
}

std::optional<Vec2> ScenarioRunner::PointOf(const ScenarioStep& s, const std::string& target) {
  if (!target.starts_with("@")) return std::nullopt;
  const std::string path = target.substr(1);
  GameObject* go = GameObject::Find(path);
  if (!go) {
    Fail(s, "no active object at '" + path + "'");
    return std::nullopt;
  }
  if (ScenarioHooks::interfacePoint)
    if (auto p = ScenarioHooks::interfacePoint(*go)) return p;
  if (!ScenarioHooks::worldToScreen) {
    Fail(s, "no camera to find '" + path + "' on screen");
    return std::nullopt;
  }
  auto p = ScenarioHooks::worldToScreen(go->transform().position());
  if (!p) Fail(s, "'" + path + "' is not in view");
  return p;
}

bool ScenarioRunner::BeforeFrame(float frameTime) {
  while (!finished() && failures_ == 0) {
    if (!RunStep(scenario_.steps[next_])) return true;
    ++next_;
    *state_ = State{};
  }
  (void)frameTime;
  return false;
}

bool ScenarioRunner::RunStep(const ScenarioStep& s) {
  State& st = *state_;
  auto& a = s.args;
  ScriptedInput& input = Input::scripted();
  auto point = [&](size_t at) -> std::optional<Vec2> {
    if (a[at].starts_with("@")) return PointOf(s, a[at]);
    if (at + 1 >= a.size()) {
      Fail(s, "a screen point is two numbers, or @object");
      return std::nullopt;
    }
    return Vec2(static_cast<float>(ParseNumber(s, a[at])), static_cast<float>(ParseNumber(s, a[at + 1])));
  };

  try {
    if (s.verb == "wait") {
      if (st.waitFrames < 0) {
        const std::string& w = a[0];
        if (w.ends_with("s")) {
          const double secs = ParseNumber(s, w.substr(0, w.size() - 1), 0, kMaxSeconds);
          const double dt =
              std::max(1e-4f, Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.f / 60.f);
          st.waitFrames =
              static_cast<int>(std::min<double>(std::ceil(secs / dt - 1e-6), kMaxFrames));
        } else {
          st.waitFrames = ParseWhole(s, w, 0, kMaxFrames);
        }
      }
      if (st.waitFrames <= 0) return true;
      --st.waitFrames;
      return false;
    }
    if (s.verb == "wait-until" || s.verb == "expect") {
      // wait-until PATH Comp.field OP VALUE [timeout SECONDS]
      const Probe p = ReadProbe(a[0], a[1]);
      // A quoted value is text ("50"); a bare one is JSON where it parses.
      const Json expected = s.quoted.size() > 3 && s.quoted[3] ? Json(a[3]) : ParseValue(a[3]);
      const bool ok = p.error.empty() && Matches(p.value, a[2], expected);
      if (s.verb == "expect") {
        out_ << Dump(Json{{"line", s.line},
                          {"expect", a[0] + " " + a[1] + " " + a[2] + " " + a[3]},
                          {"value", p.value},
                          {"ok", ok}})
             << std::endl;
        if (!ok) Fail(s, p.error.empty() ? "expectation not met" : p.error);
        return true;
      }
      if (ok) {
        out_ << Dump(Json{{"line", s.line},
                          {"reached", a[0] + " " + a[1]},
                          {"value", p.value},
                          {"frame", Time::frameCount}})
             << std::endl;
        return true;
      }
      if (st.untilDeadline < 0) {
        double timeout = 30;
        if (a.size() == 6 && a[4] == "timeout") timeout = ParseNumber(s, a[5], 0, kMaxSeconds);
        const float dt = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.f / 60.f;
        st.untilDeadline = Time::frameCount + static_cast<long>(std::min<double>(
                                                  timeout / std::max(dt, 1e-4f), kMaxFrames));
      }
      if (Time::frameCount >= st.untilDeadline) {
        Fail(s, "timed out waiting; last value " + Dump(p.value) +
                    (p.error.empty() ? "" : " (" + p.error + ")"));
        return true;
      }
      return false;
    }
    if (s.verb == "down" || s.verb == "move") {
      if (st.pointerStepDone) return true;
      std::optional<Vec2> at;
      if (s.verb == "move" && a[0] == "by") {
        if (a.size() != 3) {
          Fail(s, "move by DX DY");
          return true;
        }
        const Vec3 m = Input::mousePosition();
        at = Vec2(m.x, m.y) + Vec2(static_cast<float>(ParseNumber(s, a[1])), static_cast<float>(ParseNumber(s, a[2])));
      } else {
        at = point(0);
      }
      if (!at) return true;
      if (s.verb == "down") input.PointerDown(*at);
      else input.PointerMove(*at);
      st.pointerStepDone = true;
      return false;  // applied at the next frame's start
    }
    if (s.verb == "up") {
      if (st.pointerStepDone) return true;
      input.PointerUp();
      st.pointerStepDone = true;
      return false;
    }
    if (s.verb == "drag") {
      // drag @OBJECT|X Y by DX DY [over FRAMES]
      size_t i = 0;
      if (st.dragFrame < 0) {
        auto from = point(0);
        if (!from) return true;
        i = a[0].starts_with("@") ? 1 : 2;
        if (i + 2 >= a.size() || a[i] != "by") {
          Fail(s, "drag FROM by DX DY [over FRAMES]");
          return true;
        }
        st.dragFrom = *from;
        st.dragBy = {static_cast<float>(ParseNumber(s, a[i + 1])), static_cast<float>(ParseNumber(s, a[i + 2]))};
        st.dragFrames = 15;
        if (a.size() > i + 4 && a[i + 3] == "over")
          st.dragFrames = ParseWhole(s, a[i + 4], 1, kMaxFrames);
        input.PointerDown(st.dragFrom);
        st.dragFrame = 0;
        return false;
      }
      if (st.dragFrame < st.dragFrames) {
        ++st.dragFrame;
        const float t = static_cast<float>(st.dragFrame) / static_cast<float>(st.dragFrames);
        input.PointerMove(st.dragFrom + st.dragBy * t);
        return false;
      }
      if (st.dragFrame == st.dragFrames) {
        ++st.dragFrame;
        input.PointerUp(st.dragFrom + st.dragBy);
        return false;
      }
      return true;
    }
    if (s.verb == "press") {
      if (st.pointerStepDone) {
        if (st.dragFrame < 0) {
          input.PointerUp();
          st.dragFrame = 1;
          return false;
        }
        return true;
      }
      GameObject* go = GameObject::Find(a[0]);
      if (!go) {
        Fail(s, "no active object at '" + a[0] + "'");
        return true;
      }
      auto at = PointOf(s, "@" + a[0]);
      if (!at) return true;
      input.PointerDown(*at);
      st.pointerStepDone = true;
      return false;
    }
    if (s.verb == "key") {
      if (st.pointerStepDone) {
        if (st.dragFrame < 0) {
          input.KeyUp(a[0]);
          st.dragFrame = 1;
          return false;
        }
        return true;
      }
      input.KeyDown(a[0]);
      st.pointerStepDone = true;
      return false;
    }
    if (s.verb == "set") {
      const std::string& type = a[1];
      if (type == "int")
        StoredSettings::SetInt(a[0], ParseWhole(s, a[2], std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
      else if (type == "float")
        StoredSettings::SetFloat(
            a[0], static_cast<float>(ParseNumber(s, a[2], -std::numeric_limits<float>::max(),
                                                 std::numeric_limits<float>::max())));
      else if (type == "string") StoredSettings::SetString(a[0], a[2]);
      else Fail(s, "set KEY int|float|string VALUE");
      return true;
    }
    if (s.verb == "get") {
      Json v;
      const std::string& type = a[1];
      if (!StoredSettings::HasKey(a[0])) v = nullptr;
      else if (type == "int") v = StoredSettings::GetInt(a[0], 0);
      else if (type == "float") v = StoredSettings::GetFloat(a[0], 0.f);
      else if (type == "string") v = StoredSettings::GetString(a[0], "");
      else {
        Fail(s, "get KEY int|float|string");
        return true;
      }
      out_ << Dump(Json{{"line", s.line}, {"setting", a[0]}, {"value", v}}) << std::endl;
      return true;
    }
    if (s.verb == "delete") {
      StoredSettings::DeleteKey(a[0]);
      return true;
    }
    if (s.verb == "connection") {
      if (a[0] != "on" && a[0] != "off") {
        Fail(s, "connection on|off");
        return true;
      }
      DeviceInfo::OverrideReachability(a[0] == "on" ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                    : NetworkReachability::NotReachable);
      return true;
    }
    if (s.verb == "probe") {
      const Probe p = ReadProbe(a[0], a[1]);
      Json line{{"line", s.line}, {"probe", a[0] + " " + a[1]}, {"value", p.value}};
      if (!p.error.empty()) line["error"] = p.error;
      out_ << Dump(line) << std::endl;
      return true;
    }
    if (s.verb == "events") {
      Json list = Json::array();
      if (ScenarioHooks::analyticsEvents)
        for (auto& e : ScenarioHooks::analyticsEvents()) list.push_back(e);
      out_ << Dump(Json{{"line", s.line}, {"events", list}}) << std::endl;
      return true;
    }
    if (s.verb == "ad") {
      if (!ScenarioHooks::advertisement || !ScenarioHooks::advertisement(a[0]))
        Fail(s, "no advertisement is showing");
      return true;
    }
    if (s.verb == "log") {
      out_ << Dump(Json{{"line", s.line}, {"log", a[0]}}) << std::endl;
      return true;
    }
  } catch (const std::exception& e) {
    Fail(s, e.what());
    return true;
  }
  Fail(s, "unknown step");
  return true;
}

}  // namespace eng
