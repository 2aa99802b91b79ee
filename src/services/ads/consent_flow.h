#pragma once
// The one consent question of the game. The start-up scene and the ad networks both
// go through `Ask`: the consent service is asked once whether the player's consent
// is required; when it is and the service offers a form, the form is shown as a
// panel over everything, the game pauses until the player answers, and the answer
// is sent back to the service.
//
// Without a connection (or without a consent service) nothing is shown and the
// callback comes at once; a later `Ask` with a connection asks the service then.
// Every callback runs on the main thread, after the question is settled.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/sdk/consent/consent_client.h"

namespace golf {

class ConsentFlow : public eng::Component {
 public:
  static inline eng::Ref<ConsentFlow> Main;

  static void Ask(std::function<void()> onDone);
  // The service has answered (or failed with an error) during this run.
  static bool concluded();
  // The form is on screen.
  static bool showing();

  // The panel's buttons.
  void Accept() { Answer(true); }
  void Decline() { Answer(false); }

  void Awake() override;
  void OnDestroy() override;

  // The last status the service reported ("required", "obtained", ...).
  std::string status;

 private:
  static ConsentFlow& Ensure();
  eng::Routine Run();
  void ShowForm(const eng::sdk::ConsentForm& form);
  void HideForm();
  void Answer(bool accepted);
  void Finish(bool settled);

  std::vector<std::function<void()>> waiting_;
  bool running_ = false;
  bool concluded_ = false;
  bool answered_ = false;  // the service's reply to the current request has come
  eng::sdk::ConsentInfo info_;
  int answer_ = -1;  // -1 none yet, 0 declined, 1 accepted
  eng::Ref<eng::GameObject> panel_;
};

}  // namespace golf
