/*
 * Waits in a coroutine for a connection, then puts the consent question with an empty callback, so
 * nothing here waits for the answer; asked_ records that the question was put, not answered.
 */
#include "menus/gdpr_manager.h"

#include "platform/core/reflection.h"
#include "services/ads/consent_flow.h"
#include "services/remote_config/connection_detector.h"

namespace golf {

namespace {
eng::TypeRegistration<GDPRManager> reg("GDPRManager", [](auto& t) {
  t.Method("LoadConsentForm", &GDPRManager::LoadConsentForm);
});
}  // namespace

void GDPRManager::Start() { StartCoroutine(AskWhenConnected()); }

eng::Routine GDPRManager::AskWhenConnected() {
  ConnectionDetector::Ensure();
  co_await ConnectionDetector::WaitForConnection();
  LoadConsentForm();
}

void GDPRManager::LoadConsentForm() {
  asked_ = true;
  ConsentFlow::Ask([] {});
}

}  // namespace golf
