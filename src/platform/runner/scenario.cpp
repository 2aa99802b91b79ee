/*
 * Reads scenario text, one step a line, and runs the steps between frames. Parse checks each verb
 * and its argument count against the registered kinds, so these must be added before a scenario is
 * parsed. The runner then calls a step's handler with a StepContext, through which it reads
 * arguments, prints JSON lines and reports failures. The first failure ends the run.
 */
#include "platform/runner/scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace eng {

namespace {

std::string Where(const std::string& name, int lineNo) {
  return name + ":" + std::to_string(lineNo) + ": ";
}

// Reads a double-quoted token starting at line[i] (the quote); i ends past the closing quote.
std::string ReadQuoted(const std::string& line, size_t& i, int lineNo, const std::string& name) {
  std::string tok;
  ++i;
  while (i < line.size() && line[i] != '"') {
    // A backslash makes the next character literal: \" gives a quote, and \n gives the letter n,
    // not a line break.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    tok += line[i++];
  }
  if (i >= line.size()) throw std::runtime_error(Where(name, lineNo) + "unterminated quote");
  ++i;
  return tok;
}

// Adds one flag to `quoted` for each token returned. The line `click @"Win Panel" "50"` gives
// click, @Win Panel and 50 with flags false, false, true. A # starts a comment only where a token
// could begin, so a#b stays one token.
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
      tok = ReadQuoted(line, i, lineNo, name);
    } else if (line[i] == '@' && i + 1 < line.size() && line[i + 1] == '"') {
      // @"Canvas/Win Panel": an object path with spaces.
      ++i;
      tok = "@" + ReadQuoted(line, i, lineNo, name);
    } else if (line[i] == '{' || line[i] == '[') {
      // A JSON value runs to the end of the line.
      tok = line.substr(i);
      // Nothing can follow a JSON value on its line; even a # after it becomes part of the value.
      i = line.size();
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        tok += line[i++];
    }
    out.push_back(tok);
  }
  return out;
}

// Built on first use, so steps can be registered from static initialisers in whatever order they
// run.
std::map<std::string, StepKind>& Kinds() {
  static std::map<std::string, StepKind> kinds;
  return kinds;
}

}  // namespace

void ScenarioSteps::Add(StepKind kind) {
  if (kind.minArgs > kind.maxArgs || !kind.run)
    throw std::logic_error("scenario step '" + kind.verb + "' needs a handler and min <= max");
  // The message below needs the verb, and kind may already be emptied by the move when the insert
  // is refused.
  std::string verb = kind.verb;
  if (!Kinds().emplace(verb, std::move(kind)).second)
    throw std::logic_error("scenario step '" + verb + "' is registered twice");
}

// The pointer stays valid as more kinds are added, since map entries do not move.
const StepKind* ScenarioSteps::Find(const std::string& verb) {
  auto it = Kinds().find(verb);
  return it == Kinds().end() ? nullptr : &it->second;
}

std::vector<std::string> ScenarioSteps::Verbs() {
  std::vector<std::string> out;
  for (const auto& [verb, kind] : Kinds()) out.push_back(verb);
  return out;
}

Scenario Scenario::Parse(const std::string& text, const std::string& name) {
  Scenario sc;
  sc.name = name;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the numbers in messages match the text.
    ++lineNo;
    std::vector<bool> quoted;
    auto toks = Tokenise(line, lineNo, name, quoted);
    if (toks.empty()) continue;
    // The verb is dropped from both lists, which keeps args[i] and quoted[i] in step.
    ScenarioStep step{
        toks[0], {toks.begin() + 1, toks.end()}, {quoted.begin() + 1, quoted.end()}, lineNo};
    const StepKind* kind = ScenarioSteps::Find(step.verb);
    if (!kind) throw std::runtime_error(Where(name, lineNo) + "unknown step '" + step.verb + "'");
    if (step.args.size() < kind->minArgs || step.args.size() > kind->maxArgs)
      throw std::runtime_error(Where(name, lineNo) + "'" + step.verb + "' takes " +
                               std::to_string(kind->minArgs) + " to " +
                               std::to_string(kind->maxArgs) + " arguments");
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

double StepContext::Number(size_t i, double lo, double hi) const {
  return NumberIn(arg(i), lo, hi);
}

double StepContext::NumberIn(const std::string& text, double lo, double hi) const {
  double v = 0;
  try {
    size_t used = 0;
    v = std::stod(text, &used);
    // stod stops at the first character it cannot use, so "12px" would pass as 12. The throw lands
    // in the catch below and gets the same message as any other bad number.
    if (used != text.size()) throw std::invalid_argument(text);
  } catch (const std::exception&) {
    throw std::runtime_error("line " + std::to_string(step_.line) + ": '" + text +
                             "' is not a number");
  }
  // stod also accepts "nan" and "inf", and a NaN would slip past both comparisons.
  if (!std::isfinite(v) || v < lo || v > hi) {
    char range[64];
    std::snprintf(range, sizeof range, "%.10g to %.10g", lo, hi);
    throw std::runtime_error("line " + std::to_string(step_.line) + ": " + text +
                             " is out of range (" + range + ")");
  }
  return v;
}

int StepContext::Whole(size_t i, int lo, int hi) const {
  return static_cast<int>(Number(i, lo, hi));
}

// Invalid UTF-8 is replaced instead of throwing, so reporting an error cannot fail over the text
// it quotes.
std::string DumpLine(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json StepContext::Value(size_t i) const {
  // A quoted value is text ("50"); a bare one is JSON where it parses.
  if (quoted(i)) return Json(arg(i));
  try {
    return Json::parse(arg(i));
  } catch (const std::exception&) {
    return arg(i);  // a bare word is a string
  }
}

// Sets `used` to 1 for @object and 2 for a pair, so a handler knows where its next argument
// starts. A missing number is reported through Fail, but one that cannot be read throws.
std::optional<Vec2> StepContext::Point(size_t i, size_t* used) {
  if (i < args().size() && arg(i).starts_with("@")) {
    if (used) *used = 1;
    return PointOfObject(arg(i).substr(1));
  }
  if (i + 1 >= args().size()) {
    Fail("a screen point is two numbers, or @object");
    return std::nullopt;
  }
  if (used) *used = 2;
  return Vec2(static_cast<float>(Number(i)), static_cast<float>(Number(i + 1)));
}

std::optional<Vec2> StepContext::PointOfObject(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  if (!go) {
    Fail("no active object at '" + path + "'");
    return std::nullopt;
  }
  // The interface gets the first say; when it has no point for the object, its world position goes
  // through the camera hook instead.
  if (ScenarioHooks::interfacePoint)
    if (auto p = ScenarioHooks::interfacePoint(*go)) return p;
  if (!ScenarioHooks::worldToScreen) {
    Fail("no camera to find '" + path + "' on screen");
    return std::nullopt;
  }
  auto p = ScenarioHooks::worldToScreen(go->transform().position());
  if (!p) Fail("'" + path + "' is not in view");
  return p;
}

void StepContext::Print(Json line) {
  line["line"] = step_.line;
  runner_.out_ << DumpLine(line) << std::endl;
}

void StepContext::Fail(const std::string& why) { runner_.Fail(step_, why); }

ScenarioRunner::ScenarioRunner(Scenario scenario, std::ostream& out)
    : scenario_(std::move(scenario)), out_(out) {}

ScenarioRunner::~ScenarioRunner() = default;

bool ScenarioRunner::finished() const { return next_ >= scenario_.steps.size(); }

// Does not throw, so a handler carries on after reporting and has to return by itself.
void ScenarioRunner::Fail(const ScenarioStep& s, const std::string& why) {
  ++failures_;
  out_ << DumpLine(Json{{"line", s.line}, {"step", s.verb}, {"error", why}}) << std::endl;
  Log::Error("runner", scenario_.name, ":", s.line, ": ", why);
}

// Returns true while a step is still waiting and false once the steps are done or one has failed.
// If step 2 of 3 has to wait once, the first call runs steps 1 and 2 and returns true; the second
// runs 2 again, then 3, and returns false.
bool ScenarioRunner::BeforeFrame(float frameTime) {
  (void)frameTime;
  while (!finished() && failures_ == 0) {
    if (!RunStep(scenario_.steps[next_])) return true;
    ++next_;
    // Cleared only when moving on, so a waiting step finds its own progress on the next frame.
    progress_ = StepProgress{};
  }
  return false;
}

bool ScenarioRunner::RunStep(const ScenarioStep& s) {
  const StepKind* kind = ScenarioSteps::Find(s.verb);
  if (!kind) {
    Fail(s, "unknown step");
    return true;
  }
  StepContext context(*this, s, progress_);
  try {
    // A failed step ends the run whatever its handler answers.
    const int before = failures_;
    // Counting a failure as done keeps the step from being tried again; BeforeFrame then stops
    // because failures_ is no longer 0.
    return kind->run(context) || failures_ > before;
  } catch (const std::exception& e) {
    Fail(s, e.what());
    return true;
  }
}

}  // namespace eng
