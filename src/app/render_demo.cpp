/*
 * Reads the render demo's own options from the command line's extras, then runs its scene through
 * RunDemo. A bad sample count returns 2 before any window is opened.
 */
#include "app/render_demo.h"

#include <cstdlib>
#include <string>

#include "app/demo_window.h"
#include "camera/render_demo_scene.h"
#include "platform/core/log.h"
#include "platform/render/render_settings.h"

namespace app {

int RunRenderDemo(const golf::CommandLine& cl) {
  golf::RenderDemoOptions demo;
  // Options only this demo knows arrive among the command line's extras.
  for (size_t i = 0; i < cl.extra.size(); ++i) {
    if (cl.extra[i] == "--skip-intro") {
      demo.skipOpeningBlend = true;
    } else if (cl.extra[i] == "--msaa") {
      char* end = nullptr;
      const long samples =
          i + 1 < cl.extra.size() ? std::strtol(cl.extra[i + 1].c_str(), &end, 10) : 0;
      // With no argument after the option, end is still null and the test fails; "8x" fails
      // because end stops on the x.
      if (!end || *end != '\0' || samples < 1 || samples > 16) {
        eng::Log::Error("demo", "--msaa needs 1 to 16 samples");
        return 2;
      }
      eng::RenderSettings::msaaSamples = int(samples);
      ++i;
    }
  }
  // Capturing demo by reference works because RunDemo calls the builder before it returns.
  return RunDemo(cl, "Mini Golf - render demo", 240,
                 [&demo](eng::Scene& scene) { golf::BuildRenderDemoScene(scene, demo); });
}

}  // namespace app
