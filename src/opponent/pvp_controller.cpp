#include "opponent/pvp_controller.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"PvP_Controller", [] { PvP_Controller::Instance.reset(); }};
eng::TypeRegistration<PvP_Controller> reg("PvP_Controller", [](auto& t) {
  t.Method("ShotPlayed", &PvP_Controller::ShotPlayed);
  t.Method("Pot", &PvP_Controller::Pot);
});
}  // namespace

void PvP_Controller::Awake() { Instance = this; }

void PvP_Controller::ShotPlayed(bool player) {
  eng::Log::Info("match", player ? "player" : "opponent", " stroke finished");
}

void PvP_Controller::Pot(bool player) {
  eng::Log::Info("match", player ? "player" : "opponent", " holed");
}

}  // namespace golf
