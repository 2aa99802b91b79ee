#pragma once
// The start-up scene's consent step: once a connection is there, the game's one
// consent question (ConsentFlow) is asked; the form, when the law requires one,
// pauses the game until it is answered. Failures are warnings and the game goes on.

#include "platform/core/component.h"

namespace golf {

class GDPRManager : public eng::Component {
 public:
  void Start() override;
  // Asks again (loads and, if required, shows the form).
  void LoadConsentForm();

  bool asked() const { return asked_; }

 private:
  eng::Routine AskWhenConnected();
  bool asked_ = false;
};

}  // namespace golf
