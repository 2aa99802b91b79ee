// The generic scenario steps: time, pointer and keys, stored settings, probes and checks.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/device/device_info.h"
#include "platform/input/input.h"
#include "platform/runner/scenario.h"
#include "platform/storage/stored_settings.h"

namespace eng {

namespace {

// Falls back to a sixtieth of a second when the unscaled delta is zero or negative, so callers can
// divide by the result.
float FrameTime() { return Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.f / 60.f; }

// An empty error is what marks a successful read. The value is null after a failed read, but a
// field may hold null too, so callers test the error and not the value.
struct Probe {
  Json value;
  std::string error;
};

// "Player" "PlayerController.shotReady". An inactive object answers too (a closed
// panel's "active" is false, its fields keep their values).
Probe ReadProbe(const std::string& path, const std::string& field) {
  GameObject* go = GameObject::FindIncludingInactive(path);
  if (!go) return {nullptr, "no object at '" + path + "'"};
  const size_t dot = field.find('.');
  if (dot == std::string::npos) {
    if (field == "active") return {go->activeInHierarchy(), ""};
    if (field == "position") {
      const Vec3 p = go->transform().position();
      return {Json::array({p.x, p.y, p.z}), ""};
    }
    return {nullptr, "write Component.field, or active / position"};
  }
  // The split is at the first dot, so "A.b.c" asks component A for the field "b.c".
  const std::string type = field.substr(0, dot);
  const std::string name = field.substr(dot + 1);
  Component* c = go->GetComponentByTypeName(type);
  if (!c) return {nullptr, "'" + path + "' has no " + type};
  // A read that throws becomes error text, which lets wait-until keep polling and lets probe
  // report it without ending the run.
  try {
    return {GetField(*c, name), ""};
  } catch (const std::exception& e) {
    return {nullptr, e.what()};
  }
}

bool Matches(const Json& value, const std::string& op, const Json& expected) {
  if (op == "==") {
    // Numbers match within an absolute tolerance, since a float field widened to double is rarely
    // equal to the decimal in the step: 0.1f reads as about 0.1000000015 and still matches 0.1.
    // Whole and fractional types also compare by value, so 3 matches 3.0.
    if (value.is_number() && expected.is_number())
      return std::fabs(value.get<double>() - expected.get<double>()) < 1e-4;
    return value == expected;
  }
  if (op == "!=") return !Matches(value, "==", expected);
  // Ordering is defined for numbers only. With text, null or an array on either side, "<" and ">="
  // are both false, and so is an operator that is not in this list.
  if (!value.is_number() || !expected.is_number()) return false;
  const double a = value.get<double>(), b = expected.get<double>();
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  if (op == ">=") return a >= b;
  return false;
}

// Rebuilds the step's text for the output line, stopping at the shorter of count and the arguments
// present.
std::string Joined(const StepContext& c, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < c.args().size(); ++i) out += (i ? " " : "") + c.arg(i);
  return out;
}

// wait 30 | wait 2.5s
bool Wait(StepContext& c) {
  StepProgress& p = c.progress();
  // The runner resets frames to -1 before each step, so the length is worked out in the first call
  // only and later calls just count down.
  if (p.frames < 0) {
    const std::string& w = c.arg(0);
    if (w.ends_with("s")) {
      const double secs = c.NumberIn(w.substr(0, w.size() - 1), 0, StepContext::kMaxSeconds);
      // Rounds up so the wait is not shorter than asked. The small subtraction absorbs division
      // noise: 150.0000005 gives 150 frames, not 151. The cap is applied before the cast because
      // converting a double beyond the range of int is undefined.
      const double frames = std::ceil(secs / std::max(1e-4f, FrameTime()) - 1e-6);
      p.frames = static_cast<int>(std::min<double>(frames, StepContext::kMaxFrames));
    } else {
      p.frames = c.Whole(0, 0, StepContext::kMaxFrames);
    }
  }
  // "wait 0" is done in its first call. "wait 2" answers false twice and is done in the third
  // call, two frames later.
  if (p.frames <= 0) return true;
  --p.frames;
  return false;
}

// expect PATH Comp.field OP VALUE
bool Expect(StepContext& c) {
  const Probe p = ReadProbe(c.arg(0), c.arg(1));
  // Matches is skipped when the read failed, so an expectation that would hold for null cannot
  // pass on a missing object.
  const bool ok = p.error.empty() && Matches(p.value, c.arg(2), c.Value(3));
  // Printed before the failure is raised, so the output shows the value that was found either way.
  c.Print({{"expect", Joined(c, 4)}, {"value", p.value}, {"ok", ok}});
  if (!ok) c.Fail(p.error.empty() ? "expectation not met" : p.error);
  return true;
}

// wait-until PATH Comp.field OP VALUE [timeout SECONDS]
bool WaitUntil(StepContext& c) {
  const Probe p = ReadProbe(c.arg(0), c.arg(1));
  // The condition is tested before the deadline, so one that comes true on the very last frame
  // still counts. A failed read only means "not yet": the object may be created while the step
  // waits.
  if (p.error.empty() && Matches(p.value, c.arg(2), c.Value(3))) {
    c.Print({{"reached", Joined(c, 2)}, {"value", p.value}, {"frame", Time::frameCount}});
    return true;
  }
  StepProgress& pr = c.progress();
  if (pr.deadline < 0) {
    if (c.args().size() == 5 || (c.args().size() == 6 && c.arg(4) != "timeout")) {
      c.Fail("wait-until PATH Component.field OP VALUE [timeout SECONDS]");
      return true;
    }
    const double timeout = c.args().size() == 6 ? c.Number(5, 0, StepContext::kMaxSeconds) : 30.0;
    // The timeout becomes an absolute frame number once, using the frame time of the first
    // unsuccessful call. The default 30 seconds at 60 frames a second is about 1800 frames, and
    // later changes in frame time do not move it.
    const double frames = timeout / std::max(1e-4f, FrameTime());
    pr.deadline =
        Time::frameCount + static_cast<long>(std::min<double>(frames, StepContext::kMaxFrames));
  }
  // With a timeout of 0 the deadline is the current frame, so the step gets exactly one try.
  if (Time::frameCount >= pr.deadline) {
    c.Fail("timed out waiting; last value " + DumpLine(p.value) +
           (p.error.empty() ? "" : " (" + p.error + ")"));
    return true;
  }
  return false;
}

// down X Y | down @path ; move X Y | move @path | move by DX DY
bool PointerTo(StepContext& c, bool down) {
  // Second call: the input went out on the frame before, so the step ends here and the next step
  // already sees its effect.
  if (c.progress().applied) return true;
  std::optional<Vec2> at;
  if (!down && c.arg(0) == "by") {
    if (c.args().size() != 3) {
      c.Fail("move by DX DY");
      return true;
    }
    // The offset counts from where the pointer is now, so successive "move by" steps add up.
    const Vec3 m = Input::mousePosition();
    at = Vec2(m.x, m.y) + Vec2(static_cast<float>(c.Number(1)), static_cast<float>(c.Number(2)));
  } else {
    at = c.Point(0);
  }
  // Point has already failed the step when it answers nothing, so this only ends it.
  if (!at) return true;
  if (down)
    Input::scripted().PointerDown(*at);
  else
    Input::scripted().PointerMove(*at);
  c.progress().applied = true;
  return false;  // applied at the next frame's start
}

bool Up(StepContext& c) {
  // Same two-call pattern as PointerTo: send, then finish one frame later.
  if (c.progress().applied) return true;
  Input::scripted().PointerUp();
  c.progress().applied = true;
  return false;
}

// drag @OBJECT|X Y by DX DY [over FRAMES]
bool Drag(StepContext& c) {
  StepProgress& p = c.progress();
  ScriptedInput& input = Input::scripted();
  // The phase drives the gesture: -1 presses, 0 to frames-1 move, frames releases, and frames+1 is
  // done. "over 2" with an offset of 100 moves to 50, then to 100, and takes five calls in all.
  if (p.phase < 0) {
    // Receives how many arguments the start point took, 1 for "@path" or 2 for a pair of numbers.
    // The positions of "by", the offsets and "over" are all counted from it.
    size_t i = 0;
    auto from = c.Point(0, &i);
    if (!from) return true;
    if (i + 2 >= c.args().size() || c.arg(i) != "by") {
      c.Fail("drag FROM by DX DY [over FRAMES]");
      return true;
    }
    p.from = *from;
    p.by = {static_cast<float>(c.Number(i + 1)), static_cast<float>(c.Number(i + 2))};
    p.frames = 15;
    if (c.args().size() > i + 4 && c.arg(i + 3) == "over")
      p.frames = c.Whole(i + 4, 1, StepContext::kMaxFrames);
    input.PointerDown(p.from);
    p.phase = 0;
    return false;
  }
  if (p.phase < p.frames) {
    ++p.phase;
    // The position is computed from the start point and not added up step by step, so rounding
    // does not build up and the last move, at t = 1, lands on the end point.
    const float t = static_cast<float>(p.phase) / static_cast<float>(p.frames);
    input.PointerMove(p.from + p.by * t);
    return false;
  }
  if (p.phase == p.frames) {
    ++p.phase;
    input.PointerUp(p.from + p.by);
    return false;
  }
  return true;
}

// press PATH: down on the element, up on the next frame.
bool Press(StepContext& c) {
  StepProgress& p = c.progress();
  if (p.applied) {
    // The phase tells the second call, which releases, from the third, which finishes. The path is
    // resolved in the first call only.
    if (p.phase < 0) {
      Input::scripted().PointerUp();
      p.phase = 1;
      return false;
    }
    return true;
  }
  auto at = c.PointOfObject(c.arg(0));
  if (!at) return true;
  Input::scripted().PointerDown(*at);
  p.applied = true;
  return false;
}

// key NAME: down, up on the next frame.
bool Key(StepContext& c) {
  StepProgress& p = c.progress();
  if (p.applied) {
    // Same three calls as Press, so the key is held for one frame and the step ends a frame after
    // the release.
    if (p.phase < 0) {
      Input::scripted().KeyUp(c.arg(0));
      p.phase = 1;
      return false;
    }
    return true;
  }
  Input::scripted().KeyDown(c.arg(0));
  p.applied = true;
  return false;
}

bool SetSetting(StepContext& c) {
  const std::string& key = c.arg(0);
  const std::string& type = c.arg(1);
  // Number's default bounds stop at 1e9. The wider range admits any finite float while keeping the
  // cast from double defined.
  const double floatLimit = std::numeric_limits<float>::max();
  if (type == "int")
    StoredSettings::SetInt(
        key, c.Whole(2, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  else if (type == "float")
    StoredSettings::SetFloat(key, static_cast<float>(c.Number(2, -floatLimit, floatLimit)));
  else if (type == "string")
    StoredSettings::SetString(key, c.arg(2));
  else
    c.Fail("set KEY int|float|string VALUE");
  return true;
}

bool GetSetting(StepContext& c) {
  const std::string& key = c.arg(0);
  const std::string& type = c.arg(1);
  Json v;
  // Checked before the key is looked up, so a wrong type word fails even when nothing is stored. A
  // missing key then prints null, which keeps it apart from a stored 0 or empty text.
  if (type != "int" && type != "float" && type != "string") {
    c.Fail("get KEY int|float|string");
    return true;
  }
  if (!StoredSettings::HasKey(key))
    v = nullptr;
  else if (type == "int")
    v = StoredSettings::GetInt(key, 0);
  else if (type == "float")
    v = StoredSettings::GetFloat(key, 0.f);
  else
    v = StoredSettings::GetString(key, "");
  c.Print({{"setting", key}, {"value", v}});
  return true;
}

bool DeleteSetting(StepContext& c) {
  StoredSettings::DeleteKey(c.arg(0));
  return true;
}

bool Connection(StepContext& c) {
  if (c.arg(0) != "on" && c.arg(0) != "off") {
    c.Fail("connection on|off");
    return true;
  }
  // Both words set an override; "on" reports a local network link and does not hand control back
  // to the device's real state.
  DeviceInfo::OverrideReachability(c.arg(0) == "on"
                                       ? NetworkReachability::ReachableViaLocalAreaNetwork
                                       : NetworkReachability::NotReachable);
  return true;
}

bool ProbeStep(StepContext& c) {
  const Probe p = ReadProbe(c.arg(0), c.arg(1));
  Json line{{"probe", Joined(c, 2)}, {"value", p.value}};
  // Unlike expect, a failed read goes into the printed line and the run carries on.
  if (!p.error.empty()) line["error"] = p.error;
  c.Print(std::move(line));
  return true;
}

// The component named by "Type.member" on the object at path (active or not), and the
// member's name; fails the step and answers nullptr when there is none.
Component* Member(StepContext& c, const std::string& path, const std::string& typeAndMember,
                  std::string& member) {
  GameObject* go = GameObject::FindIncludingInactive(path);
  if (!go) {
    c.Fail("no object at '" + path + "'");
    return nullptr;
  }
  const size_t dot = typeAndMember.find('.');
  // A dot at either end is refused too, as it would leave the type or the member name empty.
  if (dot == std::string::npos || dot == 0 || dot + 1 == typeAndMember.size()) {
    c.Fail("write Component.member, not '" + typeAndMember + "'");
    return nullptr;
  }
  const std::string type = typeAndMember.substr(0, dot);
  Component* comp = go->GetComponentByTypeName(type);
  if (!comp) c.Fail("'" + path + "' has no " + type);
  member = typeAndMember.substr(dot + 1);
  return comp;
}

// set-field PATH Component.field VALUE
bool SetFieldStep(StepContext& c) {
  std::string field;
  Component* comp = Member(c, c.arg(0), c.arg(1), field);
  if (!comp) return true;
  // Covers the parsing of the value as well as the assignment, so an exception from either fails
  // this step.
  try {
    SetField(*comp, field, c.Value(2));
  } catch (const std::exception& e) {
    c.Fail(e.what());
  }
  return true;
}

// call PATH Component.Method [ARGUMENT]
bool CallStep(StepContext& c) {
  std::string method;
  Component* comp = Member(c, c.arg(0), c.arg(1), method);
  if (!comp) return true;
  try {
    // Without a third argument the method receives null. A false answer and an exception both fail
    // the step, each with its own message.
    if (!CallMethod(*comp, method, c.args().size() > 2 ? c.Value(2) : Json(nullptr)))
      c.Fail(c.arg(1) + " is not a registered method");
  } catch (const std::exception& e) {
    c.Fail(e.what());
  }
  return true;
}

bool Events(StepContext& c) {
  // Without an analytics hook the step prints an empty list and does not fail.
  Json list = Json::array();
  if (ScenarioHooks::analyticsEvents)
    for (auto& e : ScenarioHooks::analyticsEvents()) list.push_back(e);
  c.Print({{"events", list}});
  return true;
}

// "ad showing" prints the ad on screen (or null); "ad finish" / "ad close" act on it,
// waiting up to five seconds for one to come on screen: five seconds of the game's
// time and at least as long on the wall clock, since the ad's request is answered in
// real time however fast the frames run.
bool Ad(StepContext& c) {
  const std::string& how = c.arg(0);
  if (how == "showing") {
    c.Print({{"ad", ScenarioHooks::advertisementShowing ? ScenarioHooks::advertisementShowing()
                                                        : Json(nullptr)}});
    return true;
  }
  if (how != "finish" && how != "close") {
    c.Fail("write ad finish, ad close or ad showing");
    return true;
  }
  constexpr float kWait = 5.f;
  StepProgress& p = c.progress();
  if (p.frames < 0) {
    // Frames and wall clock start together in the first call. At 60 frames a second this is about
    // 300 frames; a headless run may finish those in a fraction of a second, and then the wall
    // clock decides.
    p.frames = static_cast<int>(kWait / FrameTime());
    p.started = std::chrono::steady_clock::now();
  }
  if (ScenarioHooks::advertisement && ScenarioHooks::advertisement(how)) {
    c.Print({{"ad", how}});
    return true;
  }
  // Must stop at 0: falling to -1 would look like a first call and start both limits afresh.
  if (p.frames > 0) --p.frames;
  if (p.frames > 0 ||
      std::chrono::steady_clock::now() - p.started < std::chrono::duration<float>(kWait))
    return false;
  c.Fail("no advertisement came on screen");
  return true;
}

// A window run keeps the wall clock running: a set time shifts the device's own
// local clock rather than stopping it.
DateTime DeviceNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The C calendar structure counts years from 1900 and months from 0, so 124 and 0 become 2024
  // and 1.
  return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec);
}

class ShiftedClock : public IClock {
 public:
  explicit ShiftedClock(int64_t shift) : shift_(shift) {}
  // Reads the device's clock on each call, so the shifted time keeps running.
  DateTime Now() const override { return DeviceNow().AddSeconds(shift_); }

 private:
  int64_t shift_;
};

void ShiftClockBy(int64_t seconds) {
  // Measured from the clock in force, so shifts add up: advancing by 1h twice ends two hours
  // ahead.
  const DateTime target = Clock::Now().AddSeconds(seconds);
  // A fixed clock takes the target itself. A running one gets a shift measured afresh from the
  // device, replacing any earlier shift: device at 12:00:00, clock at 13:00:00, advance 60 gives
  // 3660 seconds.
  if (Clock::IsFixed())
    Clock::SetFixed(target);
  else
    Clock::Set(std::make_unique<ShiftedClock>(SecondsBetween(DeviceNow(), target)));
}

// clock "YYYY-MM-DD HH:MM:SS" | clock advance N[s|m|h|d]: the device's local clock
// (a headless run's clock then goes on with game time from there).
bool ClockStep(StepContext& c) {
  if (c.arg(0) == "advance") {
    if (c.args().size() != 2) {
      c.Fail("clock advance SECONDS (or with m, h or d)");
      return true;
    }
    std::string amount = c.arg(1);
    double unit = 1;
    // A bare number counts as seconds. "2h" drops its letter and becomes 2 * 3600 = 7200.
    if (!amount.empty() && std::string("smhd").find(amount.back()) != std::string::npos) {
      unit = amount.back() == 'm'   ? 60
             : amount.back() == 'h' ? 3600
             : amount.back() == 'd' ? 86400
                                    : 1;
      amount.pop_back();
    }
    const double seconds = c.NumberIn(amount, -1e9, 1e9) * unit;
    // The bound on the number alone is not enough once the unit is applied. 115740d is
    // 9,999,936,000 seconds and passes; 115741d is over the limit.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e10) {
      c.Fail("clock advance takes at most 1e10 seconds");
      return true;
    }
    ShiftClockBy(static_cast<int64_t>(std::llround(seconds)));
  } else {
    // With two arguments nothing is parsed, so a date and a time given separately end in the usage
    // message.
    const auto at = c.args().size() == 1 ? DateTime::Parse(c.arg(0)) : std::nullopt;
    if (!at) {
      c.Fail("clock \"YYYY-MM-DD HH:MM:SS\" or clock advance SECONDS");
      return true;
    }
    // Setting a time is done as a shift by the difference, so it shares the choice between fixed
    // and running clocks with "advance".
    ShiftClockBy(SecondsBetween(Clock::Now(), *at));
  }
  c.Print({{"clock", Clock::Now().ToString()}});
  return true;
}

bool LogStep(StepContext& c) {
  c.Print({{"log", c.arg(0)}});
  return true;
}

// verb, least and most arguments, handler.
const ScenarioStepRegistration kSteps[] = {
    {"wait", 1, 1, Wait},
    {"wait-until", 4, 6, WaitUntil},
    {"expect", 4, 4, Expect},
    {"down", 1, 2, [](StepContext& c) { return PointerTo(c, true); }},
    {"move", 1, 3, [](StepContext& c) { return PointerTo(c, false); }},
    {"up", 0, 0, Up},
    {"drag", 4, 7, Drag},
    {"press", 1, 1, Press},
    {"key", 1, 1, Key},
    {"set", 3, 3, SetSetting},
    {"get", 2, 2, GetSetting},
    {"delete", 1, 1, DeleteSetting},
    {"connection", 1, 1, Connection},
    {"probe", 2, 2, ProbeStep},
    {"set-field", 3, 3, SetFieldStep},
    {"call", 2, 3, CallStep},
    {"events", 0, 0, Events},
    {"ad", 1, 1, Ad},
    {"log", 1, 1, LogStep},
    {"clock", 1, 2, ClockStep},
};

}  // namespace

}  // namespace eng
