#pragma once
// A clean data directory and engine per test, a kit catalogue built in code, and
// small helpers to look at the stored text and level files.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "menus/menu_manager.h"
#include "platform/core/log.h"
#include "platform/storage/stored_settings.h"
#include "store/so_reference.h"
#include "support/engine_test.h"

namespace save_test {

namespace fs = std::filesystem;

class SaveTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Log::ClearRecent();
  }

  // The catalogue holder with kits (code, available from the start) in this order.
  golf::SO_Reference& Catalogue(std::initializer_list<std::pair<const char*, bool>> kits) {
    golf::SO_Reference* existing = golf::SO_Reference::instance.get();
    eng::GameObject* go = existing ? &existing->gameObject() : eng::GameObject::Create("Catalogue");
    // Filled while inactive, so the holder wakes up with its kits in place.
    go->SetActive(false);
    golf::SO_Reference& holder = existing ? *existing : *go->AddComponent<golf::SO_Reference>();
    holder.kits.clear();
    for (auto& [code, available] : kits) {
      auto kit = std::make_shared<golf::Kit>();
      kit->kitCode = code;
      kit->name = code;
      kit->isAvailable = available;
      kit->index = int(holder.kits.size());
      holder.kits.push_back(kit);
    }
    go->SetActive(true);
    return holder;
  }

  golf::MenuManager& Menu(int totalModes, int totalLevels = 12) {
    if (!golf::MenuManager::instance)
      eng::GameObject::Create("Menu Manager")->AddComponent<golf::MenuManager>();
    golf::MenuManager& menu = *golf::MenuManager::instance;
    menu.totalModes = totalModes;
    menu.totalLevels = totalLevels;
    return menu;
  }

  static std::string Stored(const std::string& key) { return eng::StoredSettings::GetString(key); }

  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }

  // Warnings of the save stores that mention `what`.
  static int WarningsAbout(const std::string& what) {
    int n = 0;
    for (auto& m : eng::Log::Recent())
      if (m.level == eng::LogLevel::Warning && m.text.find(what) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace save_test
