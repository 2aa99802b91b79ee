// Frame time of the game scene on a real GL context, against a plain GL program
// drawing into the same kind of frame buffers.
//
//   BM_GameScene/L/W/H/Q  level L of the first mode in a W x H window at quality Q
//                         (0 low, 1 medium, 2 high), the ball waiting for its shot.
//                         Counters: the parts of a frame in ms (begin, shadow, sky,
//                         opaque, transparent, interface, present), sampled over
//                         frames with pass timing on before the timed loop, the CPU
//                         time a frame costs all threads together (cpu_ms: on a
//                         software renderer the work itself, steadier than the wall
//                         clock on a busy machine), and the resident memory in MiB.
//   BM_PlainProgram/W/H/S/M/T
//                         50,000 lit triangles (25 spheres on a ground plane) with S
//                         MSAA samples, a shadow map of M texels (0: none) and a T-tap
//                         shadow filter, resolved and copied to the window like the
//                         game's frame.
//
// Needs a display (Xvfb with a screen larger than 1080 x 1920 for the big size) or
// SDL_VIDEODRIVER=offscreen. Measure on two cores, one benchmark per process for
// the memory figure:
//   xvfb-run -a -s '-screen 0 1200x2000x24' taskset -c 0,1 build/bench/bench_gl_frame

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "menus/menu_manager.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/render/gl_device.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "scenes/game_scene.h"

namespace fs = std::filesystem;

namespace {

// Both benchmarks here time frames that end in glFinish, so a measured frame includes the GPU or
// software renderer's work and not just the queuing of commands. The game side builds a
// WindowedLevel, warms it up, samples the parts of a frame, and only then enters the timed loop.
// The plain side makes its own SDL window and GL context, fills its buffers once and replays one
// frame lambda. Both read process CPU time before and after the timed loop and resident memory
// behind it, so their counters can be compared side by side. GL calls need the context current, so
// GL objects are deleted before the context and window they belong to.
constexpr float kFrame = 1.f / 60.f;
// At 1/60 s a frame this is 1.5 s of game time, spent before anything is measured so that loading
// and first-use costs stay out of the figures.
constexpr int kWarmUpFrames = 90;
constexpr int kPassSampleFrames = 20;

// CPU time of the whole process (the GL driver's threads included) in ms: on a
// software renderer the work a frame costs, however busy the machine is.
double ProcessCpuMs() {
  // User and system time are added up for all threads, so the result can grow faster than the wall
  // clock: two threads busy for 10 ms add 20 ms. Only the difference between two calls means
  // anything to the benchmarks. Seconds are scaled by 1e3 and microseconds by 1e-3, so 2 s and
  // 500,000 us give 2,500 ms.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3 +
         (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) * 1e-3;
}

// Reads the VmRSS line that Linux keeps for the process, which is in KiB: 204800 becomes 200 MiB.
// The figure covers the whole process, so memory kept from an earlier benchmark in the same run
// counts too. A file that cannot be read, or has no such line, gives 0.
double ResidentMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// With GL_BENCH_MEMORY set, where the resident memory lies, largest first: the heap
// (in use and kept free by malloc), anonymous maps (driver buffers, thread stacks,
// big allocations) and each mapped file, on stderr.
void ReportMemory(const std::string& what) {
  if (!std::getenv("GL_BENCH_MEMORY")) return;
  // smaps gives each mapping a header line followed by its figures. The loop remembers the name
  // from the last header and adds the next Rss figure to it, so a library mapped in several pieces
  // ends up as one row.
  std::ifstream in("/proc/self/smaps");
  std::map<std::string, double> kib;
  std::string line, current = "?";
  while (std::getline(in, line)) {
    // A hex digit at the start is not enough to know a header, since "AnonHugePages:" begins with
    // one as well. The address range also has a dash before its first space, as in "7f10-7f20
    // r-xp", and the figure lines do not.
    const bool header = !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                        line.find('-') < line.find(' ');
    if (header) {
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, path;
      fields >> range >> perms >> offset >> dev >> inode;
      // The rest of the line is taken whole, so a path with spaces survives. With no path,
      // find_first_not_of gives npos and erase clears the string, which puts the mapping under
      // "[anonymous]".
      std::getline(fields, path);
      path.erase(0, path.find_first_not_of(' '));
      current = path.empty() ? "[anonymous]" : path;
    } else if (line.rfind("Rss:", 0) == 0) {
      kib[current] += std::atof(line.c_str() + 4);
    }
  }
  std::vector<std::pair<double, std::string>> rows;
  for (const auto& [name, k] : kib) rows.push_back({k, name});
  // Sorting through reverse iterators puts the largest first; the size leads the pair, so the name
  // only settles ties.
  std::sort(rows.rbegin(), rows.rend());
  const struct mallinfo2 mi = mallinfo2();
  std::fprintf(stderr, "%s: heap in use %.1f MiB, kept free %.1f MiB, big blocks %.1f MiB\n",
               what.c_str(), double(mi.uordblks) / 1048576.0, double(mi.fordblks) / 1048576.0,
               double(mi.hblkhd) / 1048576.0);
  for (size_t i = 0; i < rows.size() && i < 16; ++i)
    std::fprintf(stderr, "  %8.1f MiB  %s\n", rows[i].first / 1024.0, rows[i].second.c_str());
}

// Owns a temporary directory for the life of the object. An empty path_ means none was made, and
// the destructor then removes nothing.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp writes the final name over the six X characters in place, so it needs a writable
    // buffer, and pattern holds the real path only after it succeeds.
    std::string pattern = (fs::temp_directory_path() / "minigolf-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code form of remove_all reports failure without throwing, which matters in a
    // destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The game scene on one level in a window of its own.
class WindowedLevel {
 public:
  WindowedLevel(int level, int width, int height, eng::QualityLevel quality) {
    // Everything the frame depends on is pinned before the engine exists: hooks reset, data in an
    // empty scratch directory, a fixed random seed and a fixed clock. Runs then start from the
    // same state and their times can be compared.
    eng::ResetHooks::ResetAll();
    eng::Application::SetPersistentDataPath(data_.path());
    eng::Application::SetHeadless(false);
    eng::Random::InitState(1);
    eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 1, 1, 12, 0, 0));
    // No sound device: the frame is what is measured.
    engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{.headless = true});
    eng::WindowSettings ws;
    ws.width = width;
    ws.height = height;
    // With vsync on, a frame would wait for the display and its time would be rounded up to the
    // refresh interval. High DPI is off so that the requested width and height are also the pixels
    // drawn.
    ws.vsync = false;
    ws.highDpi = false;
    ws.resizable = false;
    window_ = eng::Window::Open(ws);
    // The object is left half built here, with an engine but no window. Callers must check ok()
    // before Frame(), which uses window_ without a test.
    if (!window_) return;
    eng::QualitySettings::SetLevel(quality);
    // GL_BENCH_SET="scale=0.85,shadows=0,taps=4,map=512,msaa=2,specular=0,rim=1" tries
    // other values on the chosen level.
    if (const char* set = std::getenv("GL_BENCH_SET")) {
      // The changes start from the profile of the level just selected, so keys that are not named
      // keep that level's values. This is why SetLevel has to come first.
      eng::QualityProfile p = eng::QualitySettings::profile();
      std::string all = set;
      for (size_t at = 0; at < all.size();) {
        // For "scale=0.85,taps=4" the first comma is at 10, so the item is characters 0 to 9 and
        // the next starts at 11. After the last item find gives npos, min turns it into the
        // string's length, and at moves past the end to stop the loop. Items without "=" and
        // unknown keys change nothing, and text that is no number reads as 0.
        const size_t end = std::min(all.find(',', at), all.size());
        const std::string item = all.substr(at, end - at);
        at = end + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = item.substr(0, eq);
        const float v = float(std::atof(item.c_str() + eq + 1));
        if (key == "scale")
          p.renderScale = v;
        else if (key == "shadows")
          p.shadows = v != 0;
        else if (key == "taps")
          p.shadowFilterTaps = int(v);
        else if (key == "map")
          p.shadowMapSize = int(v);
        else if (key == "msaa")
          p.msaaSamples = int(v);
        else if (key == "specular")
          p.specular = v != 0;
        else if (key == "rim")
          p.rimLight = v != 0;
      }
      eng::QualitySettings::SetProfile(quality, p);
    }
    try {
      // A catalogue that fails to load is logged and the level is still loaded and measured.
      eng::Resources::Instantiate("Catalogue/Catalogue");
    } catch (const eng::TemplateError& e) {
      eng::Log::Error("bench", "no catalogue: ", e.what());
    }
    // The level choice and the scene's registration both come before the load, which asks for the
    // scene by its index and runs at once.
    golf::SetCommandLineSelection(0, level);
    golf::RegisterGameScene();
    eng::SceneManager::LoadSceneImmediate(golf::kGameSceneIndex);
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }
  ~WindowedLevel() {
    window_.reset();  // the GL device goes while the engine still runs
    engine_.reset();
    // Runs after the window and engine are gone but before the members are destroyed. data_ is
    // declared first and so destroyed last, which keeps the scratch directory in place through the
    // whole shutdown.
    eng::ResetHooks::ResetAll();
  }

  bool ok() const { return window_ != nullptr && device() != nullptr; }
  // Gives null when there is no render system or when its device is not the GL one. ok() relies on
  // this to turn down a run whose pass times could not be read.
  eng::GLDevice* device() const {
    eng::RenderSystem* rs = eng::RenderSystem::Get();
    return rs ? dynamic_cast<eng::GLDevice*>(&rs->device()) : nullptr;
  }
  // Game time moves by exactly 1/60 s a call, however long the frame really took, so a slow
  // machine simulates the same frames as a fast one. The clock is advanced by the same step to
  // keep the date in line with the engine. glFinish holds the call until the drawing is done.
  void Frame() {
    window_->PumpEvents();
    engine_->Tick(kFrame);
    eng::Clock::Advance(kFrame);
    glFinish();
  }

 private:
  ScratchDir data_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<eng::Window> window_;
};

// The library may call this several times with growing iteration counts until the minimum time is
// reached. Each call builds and warms up a new level, so no game state carries over from a shorter
// trial. The range indices follow the order of ArgNames: level, width, height, quality.
void BM_GameScene(benchmark::State& state) {
  eng::Log::SetStderrLevel(eng::LogLevel::Error);
  const int level = int(state.range(0));
  WindowedLevel game(level, int(state.range(1)), int(state.range(2)),
                     eng::QualityLevel(state.range(3)));
  if (!game.ok()) {
    state.SkipWithError("no GL window (no display?)");
    return;
  }
  // The parts of a frame, each waited for, over a few frames.
  eng::GLPassTimes sum;
  // Timing the parts means waiting for each one, which slows the frame. It is therefore on only
  // for these sample frames and off again before the timed loop, so the parts need not add up to
  // the reported frame time.
  game.device()->SetPassTiming(true);
  for (int i = 0; i < kPassSampleFrames; ++i) {
    game.Frame();
    const eng::GLPassTimes& t = game.device()->passTimes();
    sum.begin += t.begin, sum.shadow += t.shadow, sum.sky += t.sky, sum.opaque += t.opaque;
    sum.transparent += t.transparent, sum.interface += t.interface, sum.present += t.present;
  }
  game.device()->SetPassTiming(false);
  const double cpu0 = ProcessCpuMs();
  for (auto _ : state) game.Frame();
  // Spread over the timed frames only, as cpu0 was read after the warm-up and the samples. The max
  // avoids dividing by zero when no iteration ran.
  state.counters["cpu_ms"] =
      (ProcessCpuMs() - cpu0) / double(std::max<int64_t>(1, state.iterations()));
  const double n = kPassSampleFrames;
  state.counters["begin"] = sum.begin / n;
  state.counters["shadow"] = sum.shadow / n;
  state.counters["sky"] = sum.sky / n;
  state.counters["opaque"] = sum.opaque / n;
  state.counters["transp"] = sum.transparent / n;
  state.counters["ui"] = sum.interface / n;
  state.counters["present"] = sum.present / n;
  state.counters["rss_MiB"] = ResidentMiB();
  ReportMemory("game scene");
}

// Three qualities, two levels and two window sizes make 12 runs, the highest quality first.
void GameArgs(benchmark::internal::Benchmark* b) {
  for (int q : {2, 1, 0})
    for (int level : {1, 12}) {
      b->Args({level, 540, 960, q});
      b->Args({level, 1080, 1920, q});
    }
}
// Wall time is used because the default CPU time follows the main thread alone and would miss work
// done on the driver's own threads.
BENCHMARK(BM_GameScene)
    ->Apply(GameArgs)
    ->ArgNames({"level", "w", "h", "q"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// ---- the plain program ----------------------------------------------------------

GLuint Compile(GLenum type, const char* body) {
  // The version line must come before any other code in a shader, so it is put in front here and
  // the bodies must not carry one. GL copies the source in glShaderSource, so src may go out of
  // scope on return.
  const std::string src = std::string("#version 330 core\n") + body;
  const char* p = src.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  return s;
}

// Deleting an attached shader only marks it; GL frees it along with the program, so the caller has
// just the program to delete. The parameter fs hides the filesystem alias in this function.
GLuint Link(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// The position used for the shadow lookup is moved 0.05 along the normal, which keeps a surface
// from shadowing itself through depth rounding. The drawn position is not moved.
const char* kPlainVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec4 vShadow;
void main() {
  vNormal = aNormal;
  vShadow = uLightViewProj * vec4(aPosition + aNormal * 0.05, 1.0);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The lookup goes from the -1..1 clip range to the 0..1 range of the map, and each fetch returns a
// comparison result, not a depth. uTaps picks the path: 0 skips shadows, 1 fetches once, and any
// larger number runs the 3 x 3 loop, so 4 would also cost nine fetches. The mix keeps 40% of the
// diffuse light in full shadow.
const char* kPlainFragment = R"(
in vec3 vNormal;
in vec4 vShadow;
out vec4 fragColor;
uniform sampler2DShadow uShadowMap;
uniform int uTaps;
uniform float uTexel;
void main() {
  vec3 n = normalize(vNormal);
  float shadow = 1.0;
  if (uTaps > 0) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (uTaps == 1) {
      shadow = texture(uShadowMap, p);
    } else {
      float s = 0.0;
      for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
          s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uTexel, p.z));
      shadow = s / 9.0;
    }
    shadow = mix(1.0, shadow, 0.6);
  }
  float diffuse = max(dot(n, normalize(vec3(0.4, 0.8, 0.3))), 0.0) * shadow;
  fragColor = vec4(vec3(0.45, 0.75, 0.4) * (0.35 + diffuse), 1.0);
}
)";

// Must place vertices with the same light matrix the lit shader uses for its lookup, or the stored
// and compared depths would not match.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(aPosition, 1.0); }
)";
const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// 25 spheres of 2,000 triangles on a ground plane that fills the lower screen.
void PlainScene(std::vector<float>& v, std::vector<uint32_t>& idx) {
  // Six floats a vertex, position then normal. The attribute stride of 24 bytes and the divisions
  // by 6 below depend on this layout.
  auto vertex = [&](eng::Vec3 p, eng::Vec3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  };
  const int rings = 25, segments = 40;  // 2 * 25 * 40 = 2,000 triangles
  for (int s = 0; s < 25; ++s) {
    // The spheres stand in a 5 x 5 grid 2.4 apart. Sphere 7 has column 2 and row 1, so its centre
    // is x = 0, z = 0.4. With a radius of 0.9 and a centre at height 0.9, each touches the ground
    // plane.
    const eng::Vec3 centre(float(s % 5) * 2.4f - 4.8f, 0.9f, float(s / 5) * 2.4f - 2.f);
    const uint32_t base = uint32_t(v.size() / 6);
    for (int r = 0; r <= rings; ++r)
      for (int k = 0; k <= segments; ++k) {
        const float th = float(r) / rings * 3.14159265f, ph = float(k) / segments * 6.2831853f;
        const eng::Vec3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
        vertex(centre + n * 0.9f, n);
      }
    for (int r = 0; r < rings; ++r)
      for (int k = 0; k < segments; ++k) {
        // a is a grid point and b the one below it in the next ring. For r = 1, k = 3 they are
        // base + 44 and base + 85, 41 apart, the width of a row.
        const uint32_t a = base + uint32_t(r * (segments + 1) + k), b = a + uint32_t(segments + 1);
        idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
      }
  }
  const uint32_t base = uint32_t(v.size() / 6);
  for (auto [x, z] : {std::pair{-40.f, -40.f}, {40.f, -40.f}, {40.f, 40.f}, {-40.f, 40.f}})
    vertex({x, 0, z}, {0, 1, 0});
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void BM_PlainProgram(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const int samples = int(state.range(2)), shadowSize = int(state.range(3));
  const int taps = int(state.range(4));
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video device");
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window's own buffer needs no depth, since the scene is drawn in a separate frame buffer
  // and only its colour is copied over.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* win = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_OPENGL);
  SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
  if (!ctx) {
    if (win) SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.SkipWithError("no GL context");
    return;
  }
  SDL_GL_SetSwapInterval(0);

  std::vector<float> verts;
  std::vector<uint32_t> idx;
  PlainScene(verts, idx);
  GLuint vao = 0, vbo = 0, ibo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &ibo);
  // The vertex array records this binding along with the attributes, so it must be bound already;
  // frame() then needs only the vertex array to draw.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));

  // The frame buffers the game uses: a multisampled scene, a resolved frame.
  auto colourDepth = [&](int s, GLuint& fbo, GLuint& colour, GLuint& depth) {
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    // One sample is asked for as 0, which gives plain storage. Colour and depth get the same
    // count, as a frame buffer with mixed counts would be incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s > 1 ? s : 0, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s > 1 ? s : 0, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  };
  GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0, frameFbo = 0, frameColour = 0,
         frameDepth = 0;
  colourDepth(samples, sceneFbo, sceneColour, sceneDepth);
  // Without multisampling there is nothing to resolve, so frameFbo stays 0 and frame() takes that
  // as the sign to skip the extra copy.
  if (samples > 1) colourDepth(1, frameFbo, frameColour, frameDepth);

  GLuint shadowFbo = 0, shadowTex = 0;
  if (shadowSize > 0) {
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The comparison mode is what a sampler2DShadow needs to give defined results. Together with
    // linear filtering, one fetch can blend several comparisons.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    // This frame buffer has only a depth attachment, so colour output is switched off and what the
    // depth shader writes to fragColor is dropped.
    glDrawBuffers(1, &none);
  }
  const GLuint lit = Link(kPlainVertex, kPlainFragment),
               depthOnly = Link(kDepthVertex, kDepthFragment);
  const eng::Mat4 viewProj =
      glm::perspective(glm::radians(50.f), float(w) / float(h), 0.3f, 200.f) *
      glm::lookAt(eng::Vec3(0, 9, -11), eng::Vec3(0, 0, 1.5f), eng::Vec3(0, 1, 0));
  // The light's view is a box 18 units wide, so a texel of a 2,048 map covers about 0.009 units.
  const eng::Mat4 lightViewProj =
      glm::ortho(-9.f, 9.f, -9.f, 9.f, 0.f, 40.f) *
      glm::lookAt(eng::Vec3(8, 16, 6), eng::Vec3(0), eng::Vec3(0, 1, 0));
  glUseProgram(lit);
  glUniformMatrix4fv(glGetUniformLocation(lit, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniformMatrix4fv(glGetUniformLocation(lit, "uLightViewProj"), 1, GL_FALSE,
                     &lightViewProj[0][0]);
  glUniform1i(glGetUniformLocation(lit, "uShadowMap"), 0);
  // Without a shadow map the tap count is forced to 0, so the shader never samples the missing
  // texture. Uniforms stay with their program, so setting them once outside frame() is enough.
  glUniform1i(glGetUniformLocation(lit, "uTaps"), shadowSize > 0 ? taps : 0);
  glUniform1f(glGetUniformLocation(lit, "uTexel"), 1.f / float(std::max(1, shadowSize)));
  glUseProgram(depthOnly);
  glUniformMatrix4fv(glGetUniformLocation(depthOnly, "uLightViewProj"), 1, GL_FALSE,
                     &lightViewProj[0][0]);

  auto frame = [&] {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(vao);
    if (shadowFbo) {
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glViewport(0, 0, shadowSize, shadowSize);
      glClear(GL_DEPTH_BUFFER_BIT);
      glUseProgram(depthOnly);
      glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    // The shadow pass left the viewport at the map's size, so it is set again for the scene.
    glViewport(0, 0, w, h);
    glClearColor(0.55f, 0.75f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(lit);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
    GLuint shown = sceneFbo;
    if (frameFbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
      // Copying from a multisampled buffer to a plain one averages the samples. The rectangles
      // must be the same size for that, so this step cannot scale.
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      shown = frameFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shown);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(win);
    glFinish();
  };
  // Ten frames outside the timing let the driver finish work it puts off until first use.
  for (int i = 0; i < 10; ++i) frame();
  const double cpu0 = ProcessCpuMs();
  for (auto _ : state) frame();
  state.counters["cpu_ms"] =
      (ProcessCpuMs() - cpu0) / double(std::max<int64_t>(1, state.iterations()));
  // Reads 50,002: 25 spheres of 2,000 and the two triangles of the ground.
  state.counters["triangles"] = double(idx.size() / 3);
  state.counters["rss_MiB"] = ResidentMiB();
  ReportMemory("plain program");

  glDeleteProgram(lit);
  glDeleteProgram(depthOnly);
  GLuint fbos[] = {sceneFbo, frameFbo, shadowFbo};
  // GL ignores the name 0 in its delete calls, so objects this configuration did not create can be
  // passed along.
  glDeleteFramebuffers(3, fbos);
  GLuint rbs[] = {sceneColour, sceneDepth, frameColour, frameDepth};
  glDeleteRenderbuffers(4, rbs);
  glDeleteTextures(1, &shadowTex);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteVertexArrays(1, &vao);
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(win);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// The first run at each size has no multisampling or shadows and serves as the base; the others
// show what those add.
BENCHMARK(BM_PlainProgram)
    ->ArgNames({"w", "h", "msaa", "shadow", "taps"})
    ->Args({540, 960, 1, 0, 0})
    ->Args({540, 960, 1, 1024, 1})
    ->Args({540, 960, 4, 2048, 9})
    ->Args({1080, 1920, 1, 0, 0})
    ->Args({1080, 1920, 4, 2048, 9})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
