/*
 * Keeps a process-wide list of reset callbacks to run on demand.
 */
#include "platform/core/reset_hooks.h"

#include <vector>

namespace eng {

namespace {
std::vector<std::pair<std::string, std::function<void()>>>& Hooks() {
  // Created on first call, so static initialisers in other files can register.
  static std::vector<std::pair<std::string, std::function<void()>>> hooks;
  return hooks;
}
}  // namespace

void ResetHooks::Register(std::string name, std::function<void()> reset) {
  Hooks().emplace_back(std::move(name), std::move(reset));
}

void ResetHooks::ResetAll() {
  for (auto& [name, reset] : Hooks()) reset();
}

}  // namespace eng
