// course-tool: looks at courses without starting the game.
//
//   course-tool info [--json] [RESOURCE...]
//       Builds every numbered level (or the given course resources) and lists
//       each one's size, bounds, tee and cup, pieces by kind, collider tags and
//       moving parts. Exit code 1 when a course fails to build.
//   course-tool shot RESOURCE OUT.png [top|player] [--size WxH] [--frames N]
//       Builds the course in a window and writes a picture of it: from above
//       (top, the default) or from behind the tee (player). Needs a display; on a
//       machine without one:
//         xvfb-run -a -s '-screen 0 1280x1024x24' course-tool shot ...
//   course-tool sheet OUT.png [--columns N] [--cell WxH]
//       A contact sheet: the top view of every numbered level in a grid, each
//       labelled with its number and title (docs/images/courses.png). Needs a
//       display, like shot.
//
// RESOURCE is a resource path such as "Levels Prefabs/level (3"; a bare number
// stands for that numbered level.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "course/course_builder.h"
#include "course/course_report.h"
#include "course/level_table.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/main_loop.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace {

std::string ResourceOf(const std::string& arg) {
  char* end = nullptr;
  const long n = std::strtol(arg.c_str(), &end, 10);
  if (end && *end == '\0' && n > 0) return golf::NormalLevelPath(int(n));
  return arg;
}

std::filesystem::path CourseFile(const std::string& resource) {
  return eng::Resources::root() / (resource + ".course.json");
}

int Info(const std::vector<std::string>& args) {
  bool json = false;
  std::vector<std::string> resources;
  for (const std::string& a : args) {
    if (a == "--json")
      json = true;
    else
      resources.push_back(ResourceOf(a));
  }
  if (resources.empty())
    for (int n = 1; n <= golf::kNormalLevelCount; ++n)
      resources.push_back(golf::NormalLevelPath(n));
  int failures = 0;
  for (const std::string& r : resources) {
    try {
      const golf::CourseDesc d = golf::LoadCourseFile(CourseFile(r).string());
      const golf::BuiltCourse built = golf::BuildCourse(d, r);
      const golf::CourseReport report = golf::ReportCourse(d, built, r);
      if (json)
        std::printf("%s\n", golf::ToJson(report).dump().c_str());
      else
        std::printf("%s", golf::ToText(report).c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

int Shot(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(
        stderr,
        "usage: course-tool shot RESOURCE OUT.png [top|player] [--size WxH] [--frames N]\n");
    return 2;
  }
  const std::string resource = ResourceOf(args[0]);
  const std::string out = args[1];
  std::string view = "top";
  eng::WindowSettings ws;
  ws.title = "course-tool";
  eng::MainLoopOptions loop;
  loop.frames = 30;
  loop.fixedFrameTime = 1.f / 60.f;
  loop.screenshot = out;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "top" || args[i] == "player") {
      view = args[i];
    } else if (args[i] == "--size" && i + 1 < args.size()) {
      if (std::sscanf(args[++i].c_str(), "%dx%d", &ws.width, &ws.height) != 2 || ws.width < 16 ||
          ws.height < 16) {
        std::fprintf(stderr, "--size needs WIDTHxHEIGHT\n");
        return 2;
      }
    } else if (args[i] == "--frames" && i + 1 < args.size()) {
      loop.frames = std::max(1, std::atoi(args[++i].c_str()));
    } else {
      std::fprintf(stderr, "unknown argument '%s'\n", args[i].c_str());
      return 2;
    }
  }

  golf::BuiltCourse built;
  try {
    built = golf::BuildCourse(golf::LoadCourseFile(CourseFile(resource).string()), resource);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  eng::Engine engine(eng::EngineConfig{.headless = false});
  std::unique_ptr<eng::Window> window = eng::Window::Open(ws);
  if (!window) {
    std::fprintf(stderr, "no window could be opened (is there a display? try xvfb-run)\n");
    return 1;
  }
  eng::Scene& scene = engine.activeScene();
  eng::RenderSettings::skyTopColor = eng::Color::Bytes(70, 155, 240);
  eng::RenderSettings::skyHorizonColor = eng::Color::Bytes(200, 234, 252);
  eng::RenderSettings::skyBottomColor = eng::Color::Bytes(200, 234, 252);
  eng::RenderSettings::fogColor = eng::Color::Bytes(200, 234, 252);
  eng::RenderSettings::fogStartDistance = 30.f;
  eng::RenderSettings::fogEndDistance = 120.f;

  eng::GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform().SetEulerAngles({48, -35, 0});
  eng::Light* light = sun->AddComponent<eng::Light>();
  light->intensity = 1.f;
  light->shadowStrength = 0.6f;

  eng::GameObject* level = nullptr;
  try {
    eng::Resources::AddTemplate(resource, built.tmpl);
    level = eng::Resources::Instantiate(resource);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }

  // A ball on the tee, so the picture shows the scale.
  const eng::Vec3 tee = level->transform().Find("Player Position")->position();
  eng::GameObject* ball = scene.CreateGameObject("Ball");
  ball->transform().SetPosition(tee);
  ball->transform().SetLocalScale(eng::Vec3(2 * golf::CourseMetrics::kBallRadius));
  ball->AddComponent<eng::MeshFilter>()->SetMesh("builtin/sphere");
  auto ballLook = std::make_shared<eng::Material>("Lit");
  ballLook->SetColor(eng::Color::White());
  ball->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(ballLook);

  eng::GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->tag = "MainCamera";
  eng::Camera* cam = camGo->AddComponent<eng::Camera>();
  cam->fieldOfView = 50.f;
  cam->clearFlags = eng::CameraClearFlags::Skybox;
  const eng::Vec3 mn = built.min, mx = built.max;
  const eng::Vec3 centre = (mn + mx) * 0.5f;
  if (view == "top") {
    // The overview: tilted down the course from behind the tee end, far enough
    // that the whole course fits the portrait frame.
    const float aspect = float(ws.width) / float(ws.height);
    const float halfV = 25.f * eng::kDeg2Rad;
    const float halfH = std::atan(std::tan(halfV) * aspect);
    const float pitch = 62.f;
    const float depth = (mx.z - mn.z) * std::sin(pitch * eng::kDeg2Rad) + (mx.y - mn.y) * 0.5f;
    const float dist =
        std::max(depth * 0.5f / std::tan(halfV), (mx.x - mn.x) * 0.5f / std::tan(halfH)) * 1.12f +
        1.f;
    camGo->transform().SetEulerAngles({pitch, 0, 0});
    camGo->transform().SetPosition(centre - camGo->transform().forward() * dist);
  } else {
    // Behind the ball, looking up the course as the player's camera starts.
    const eng::Vec3 toward = eng::vec::forward;
    const eng::Vec3 eye = tee - toward * 3.2f + eng::Vec3(0, 1.7f, 0);
    camGo->transform().SetPosition(eye);
    camGo->transform().LookAt(tee + toward * 3.f);
  }
  return eng::RunMainLoop(engine, window.get(), loop);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::printf(
        "course-tool info [--json] [RESOURCE...]    list the courses' pieces, bounds and tags\n"
        "course-tool shot RESOURCE OUT.png [top|player] [--size WxH] [--frames N]\n"
        "                                           draw a course to a picture (needs a display)\n"
        "course-tool sheet OUT.png [--columns N] [--cell WxH]\n"
        "                                           every level's top view in a grid\n"
        "RESOURCE: a resource path (\"Levels Prefabs/level (3\") or a level number.\n");
    return args.empty() ? 2 : 0;
  }
  eng::Log::SetStderrLevel(eng::LogLevel::Warning);
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "info") return Info(args);
  if (command == "shot") return Shot(args);
  if (command == "sheet")
    return course_tool::ContactSheet(std::filesystem::read_symlink("/proc/self/exe").string(),
                                     args);
  std::fprintf(stderr, "unknown command '%s' (info, shot, sheet)\n", command.c_str());
  return 2;
}
