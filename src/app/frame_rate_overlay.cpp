/*
 * Builds a caption on its own canvas and returns a closure that owns the running totals. Called
 * with each frame's interval and work time in seconds, it rewrites the text about twice a second.
 */
#include "app/frame_rate_overlay.h"

#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/ui/ui_builder.h"

namespace app {

std::function<void(float, float)> ShowFrameRate() {
  eng::Canvas* canvas = eng::ui::CreateCanvas("Frame Rate", 1000);
  eng::DontDestroyOnLoad(&canvas->gameObject());
  eng::Image* back = eng::ui::CreateImage(canvas->gameObject(), "Back",
                                          {{0, 0}, {0, 0}, {20, 20}, {420, 76}, {0, 0}},
                                          "ui/rounded_small", eng::Color::Bytes(0, 0, 0, 140));
  back->raycastTarget = false;
  eng::Text* text =
      eng::ui::CreateText(back->gameObject(), "Figure", eng::ui::Place::Fill(8), "-- fps", 40,
                          eng::Color::White(), eng::TextAnchor::MiddleLeft);
  text->raycastTarget = false;
  // The closure may be called after the text is gone, so it keeps a Ref and tests it before use.
  eng::Ref<eng::Text> ref = text;
  struct Window {
    int frames = 0;
    float seconds = 0, work = 0;
  };
  return [ref, w = Window{}](float interval, float work) mutable {
    ++w.frames;
    w.seconds += interval;
    w.work += work;
    // For example, 30 frames totalling 0.5 s with 0.06 s of work print "60 fps  2.0 ms".
    if (w.seconds < 0.5f) return;
    if (ref) {
      char line[64];
      std::snprintf(line, sizeof line, "%.0f fps  %.1f ms", w.frames / w.seconds,
                    1000.f * w.work / w.frames);
      ref->SetText(line);
    }
    w = Window{};
  };
}

}  // namespace app
