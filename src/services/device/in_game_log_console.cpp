/*
 * Shows recent log messages on a canvas of its own. Awake builds the canvas, queues the messages
 * the log still holds and registers a listener; the listener only appends to pending_, and Update
 * moves those lines to shown_ and redraws. The mutex guards pending_ alone, so the listener must
 * not touch shown_ or the text element.
 */
#include "services/device/in_game_log_console.h"

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_builder.h"

namespace golf {

namespace {
eng::TypeRegistration<InGameLogConsole> reg("InGameLogConsole", [](auto& t) {
  t.Field("lines", &InGameLogConsole::lines);
  t.Property("shownText", &InGameLogConsole::shownText, nullptr);
});

const char* Prefix(eng::LogLevel l) {
  switch (l) {
    case eng::LogLevel::Info:
      return "";
    case eng::LogLevel::Warning:
      return "! ";
    case eng::LogLevel::Error:
      return "!! ";
  }
  return "";
}
}  // namespace

void InGameLogConsole::Awake() {
  eng::DontDestroyOnLoad(&gameObject());
  eng::Canvas* canvas = eng::ui::CreateCanvas("Debug Console Canvas", 1000);
  eng::DontDestroyOnLoad(&canvas->gameObject());
  canvas_ = &canvas->gameObject();
  eng::Image* panel = eng::ui::CreateImage(canvas->gameObject(), "Panel",
                                           {{0, 0}, {1, 0}, {0, 12}, {-24, 330}, {0.5f, 0}},
                                           "ui/white", eng::Color(0, 0, 0, 0.55f));
  panel->raycastTarget = false;
  eng::Text* text =
      eng::ui::CreateText(panel->gameObject(), "Log", eng::ui::Place::Fill(18), "", 26,
                          eng::Color::White(), eng::TextAnchor::LowerLeft, eng::FontStyle::Normal);
  text->raycastTarget = false;
  text_ = text;
  // No lock is needed yet, because the listener that shares pending_ is registered only
  // afterwards.
  for (const eng::LogMessage& m : eng::Log::Recent())
    pending_.push_back(Prefix(m.level) + m.subsystem + ": " + m.text);
  listener_ = eng::Log::AddListener([this](const eng::LogMessage& m) {
    std::lock_guard lock(mutex_);
    pending_.push_back(Prefix(m.level) + m.subsystem + ": " + m.text);
    // Caps the queue while Update is not draining it: the 201st line pushes out the oldest.
    if (pending_.size() > 200) pending_.pop_front();
  });
}

void InGameLogConsole::OnDestroy() {
  // The listener captures this, so it must be gone before the component is.
  if (listener_) eng::Log::RemoveListener(listener_);
  listener_ = 0;
  if (canvas_) eng::Destroy(canvas_.get());
}

void InGameLogConsole::Update() {
  {
    std::lock_guard lock(mutex_);
    // With nothing new, the text is not rebuilt.
    if (pending_.empty()) return;
    // The cut at 120 bytes includes the level prefix and the subsystem name.
    for (auto& line : pending_) shown_.push_back(line.substr(0, 120));
    pending_.clear();
  }
  while (static_cast<int>(shown_.size()) > lines) shown_.pop_front();
  if (text_) text_->SetText(shownText());
}

std::string InGameLogConsole::shownText() const {
  std::string out;
  for (const auto& l : shown_) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

}  // namespace golf
