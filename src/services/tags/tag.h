#pragma once
// Tags beyond the engine's one built-in tag per object. A Tag is a named asset,
// identified by the asset itself; scene objects carry one Tagger per tag.

#include <memory>
#include <string>

namespace golf {

class Tag {
 public:
  // The folder of the tag assets.
  static constexpr const char* PATH = "GameAssets/Tags";

  explicit Tag(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // The tag asset of this name in PATH (the same asset every time).
  static std::shared_ptr<Tag> Load(const std::string& name);
  // A separate asset that may share its name with others.
  static std::shared_ptr<Tag> Create(const std::string& name) {
    return std::make_shared<Tag>(name);
  }

 private:
  std::string name_;
};

}  // namespace golf
