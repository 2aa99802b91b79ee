/*
 * Runs the consent question as one coroutine shared by everyone who asks. Ask queues the caller
 * and starts Run if none is going; Run waits for a connection, requests the consent information,
 * shows the form if an answer is owed, submits the answer and ends in Finish, which releases the
 * queue. Buttons and service replies do not continue the flow themselves: they set answer_ or
 * answered_, and the coroutine waits on those two fields.
 */
#include "services/ads/consent_flow.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "platform/ui/ui_builder.h"
#include "services/ads/ad_common.h"
#include "services/ads/overlay_pause.h"
#include "services/remote_config/connection_detector.h"

namespace golf {

namespace {
eng::ResetHook resetConsentFlow{"ConsentFlow", [] { ConsentFlow::Main.reset(); }};
eng::TypeRegistration<ConsentFlow> reg("ConsentFlow", [](auto& t) {
  t.Field("status", &ConsentFlow::status);
  t.Method("Accept", &ConsentFlow::Accept).Method("Decline", &ConsentFlow::Decline);
});

constexpr int kConsentSortingOrder = 900;  // above every game screen, below an ad

// How long the question waits for the connection watcher's first verdict when the
// device reports a network.
constexpr float kConnectionWait = 5.f;
}  // namespace

ConsentFlow& ConsentFlow::Ensure() {
  if (Main) return *Main;
  eng::GameObject* go = eng::GameObject::Create("Consent Flow");
  eng::DontDestroyOnLoad(go);
  // Registered at once: while a scene is being built its Awake waits for the batch.
  Main = go->AddComponent<ConsentFlow>();
  return *Main;
}

// The first copy to register wins and a later one destroys its own object. Ensure may register
// this component before Awake runs, which is why the test compares Main with this.
void ConsentFlow::Awake() {
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  if (!transform().parent()) eng::DontDestroyOnLoad(&gameObject());
}

void ConsentFlow::OnDestroy() {
  if (answer_ < 0 && panel_) OverlayPause::End();
}

bool ConsentFlow::concluded() { return Main && Main->concluded_; }
bool ConsentFlow::showing() { return Main && Main->panel_ && Main->panel_->activeSelf(); }

void ConsentFlow::Ask(std::function<void()> onDone) {
  ConsentFlow& flow = Ensure();
  // The callback is queued before the state is checked, so all cases share one path: a concluded
  // flow releases it through Finish right away, a running one releases it at its end, and
  // otherwise a new run starts. An empty callback merely triggers the question.
  if (onDone) flow.waiting_.push_back(std::move(onDone));
  if (flow.concluded_) {
    flow.Finish(true);
    return;
  }
  if (flow.running_) return;
  flow.running_ = true;
  flow.StartCoroutine(flow.Run());
}

eng::Routine ConsentFlow::Run() {
  eng::sdk::ConsentClient* client = eng::sdk::ConsentClient::Get();
  if (client && ConnectionDetector::InternetReachable() && !AdConnectionAvailable()) {
    // The deadline is kept in real time, so game time does not affect it: a wait that starts at 12
    // s ends at 17 s at the latest.
    const float until = eng::Time::realtimeSinceStartup + kConnectionWait;
    co_await eng::WaitUntil{
        [until] { return AdConnectionAvailable() || eng::Time::realtimeSinceStartup >= until; }};
  }
  if (!client || !AdConnectionAvailable()) {
    // Unsettled: concluded_ stays false, so the next Ask starts a fresh run.
    Finish(false);
    co_return;
  }
  eng::Log::Info("consent", "Updating GDPR Consent Information...");
  // Cleared before the request, since a reply delivered inside the call would otherwise be
  // overwritten and the wait below would not end.
  answered_ = false;
  client->RequestInfo(false,
                      [self = eng::Ref<ConsentFlow>(this)](const eng::sdk::ConsentInfo& info) {
                        if (!self) return;
                        self->info_ = info;
                        self->answered_ = true;
                      });
  co_await eng::WaitUntil{[this] { return answered_; }};
  if (!info_.error.empty()) {
    eng::Log::Warning("consent", info_.error);
    // A service error counts as settled, so later calls to Ask get their callback without a new
    // request.
    Finish(true);
    co_return;
  }
  status = info_.status;
  eng::Log::Info("consent", "GDPR Consent Status : ", status);
  // The form is shown only while an answer is still owed: a player who answered on an
  // earlier run ("obtained") is not asked again at every start.
  if (!info_.required || info_.status != "required") {
    Finish(true);
    co_return;
  }
  eng::Log::Info("consent", "Checking Consent Form Availability...");
  if (!info_.form) {
    eng::Log::Info("consent", "Consent Form Not Available");
    Finish(true);
    co_return;
  }
  eng::Log::Info("consent", "Consent Form Loaded Successfully! Showing Consent Form...");
  // Answer accepts a press only while this is negative, so it is reset before the buttons exist.
  answer_ = -1;
  ShowForm(*info_.form);
  co_await eng::WaitUntil{[this] { return answer_ >= 0; }};
  HideForm();
  answered_ = false;
  std::string submitError;
  client->Submit(answer_ == 1, [self = eng::Ref<ConsentFlow>(this)](const std::string& error) {
    if (!self) return;
    // A failed submit is logged and still sets answered_, so the queued callers are not held back
    // by it.
    if (!error.empty()) eng::Log::Warning("consent", error);
    self->answered_ = true;
  });
  co_await eng::WaitUntil{[this] { return answered_; }};
  status = answer_ == 1 ? "obtained" : "declined";
  eng::Log::Info("consent", "Consent Gathered Successfully!");
  Finish(true);
}

void ConsentFlow::ShowForm(const eng::sdk::ConsentForm& form) {
  namespace ui = eng::ui;
  eng::Scene& scene = eng::Engine::Get().persistentScene();
  eng::Canvas* canvas = ui::CreateCanvas("Consent Canvas", kConsentSortingOrder, &scene);
  ui::FitAnyScreen(*canvas);
  panel_ = &canvas->gameObject();
  eng::GameObject& root = canvas->gameObject();
  ui::CreateImage(root, "Shade", ui::Place::Fill(), "ui/white",
                  eng::Color(0.03f, 0.05f, 0.1f, 0.72f));
  auto* card = ui::CreateImage(root, "Form", ui::Place::Centered({0, 0}, {940, 1000}), "ui/panel",
                               eng::Color::Bytes(255, 255, 255));
  eng::GameObject& c = card->gameObject();
  ui::CreateText(c, "Title", ui::Place::Top(-70, {840, 130}), form.title, 64,
                 eng::Color::Bytes(38, 52, 84));
  auto* body = ui::CreateText(c, "Text", ui::Place::Centered({0, 40}, {820, 400}), form.text, 40,
                              eng::Color::Bytes(70, 80, 100), eng::TextAnchor::UpperLeft,
                              eng::FontStyle::Normal);
  body->raycastTarget = false;
  auto* accept = ui::CreateButton(c, "Accept Button", ui::Place::Bottom(230, {700, 150}),
                                  form.accept, eng::Color::Bytes(92, 196, 72));
  accept->onClick.AddListener([this] { Accept(); });
  auto* decline = ui::CreateButton(c, "Decline Button", ui::Place::Bottom(60, {700, 130}),
                                   form.decline, eng::Color::Bytes(150, 160, 178), 48);
  decline->onClick.AddListener([this] { Decline(); });
  OverlayPause::Begin();
}

void ConsentFlow::HideForm() {
  // Without a panel nothing happens, so a repeated call cannot end a pause that ShowForm did not
  // begin.
  if (!panel_) return;
  eng::Destroy(panel_.get());
  panel_.reset();
  OverlayPause::End();
}

void ConsentFlow::Answer(bool accepted) {
  // The first press wins: a second one, or one without a form, is ignored. Run sees the value and
  // hides the form.
  if (!panel_ || answer_ >= 0) return;
  answer_ = accepted ? 1 : 0;
}

void ConsentFlow::Finish(bool settled) {
  running_ = false;
  if (settled) concluded_ = true;
  // The queue is moved out after running_ has been cleared, so a callback that calls Ask again
  // adds to an empty list. Posting keeps the callbacks from running inside Ask itself.
  auto callbacks = std::move(waiting_);
  waiting_.clear();
  for (auto& cb : callbacks) eng::Engine::Get().PostToMainThread([cb = std::move(cb)] { cb(); });
}

}  // namespace golf
