#pragma once
// Class-wide game state that survives scene loads (plain static members) registers
// one reset hook here, so that every test starts from a clean process state:
//
//   static eng::ResetHook reset{"LevelManager", [] { LevelManager::currentLevel = 1; }};

#include <functional>
#include <string>

namespace eng {

class ResetHooks {
 public:
  static void Register(std::string name, std::function<void()> reset);
  // Runs every registered hook, in registration order.
  static void ResetAll();
};

struct ResetHook {
  ResetHook(std::string name, std::function<void()> reset) {
    ResetHooks::Register(std::move(name), std::move(reset));
  }
};

}  // namespace eng
