#pragma once
// Templates: JSON files under assets/resources/, addressed by their path without
// the extension, used exactly as given (spaces and parentheses included):
//   Resources::Instantiate("Levels Prefabs/level (3)");
//
// A template is one object tree:
//   { "name": "Player", "tag": "Player", "layer": 0, "static": false, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Rigidbody", "mass": 1 }, ... ],
//     "children": [ { ... }, { "template": "Effects/Spark", "name": "Spark" } ] }
// A child with "template" is a copy of that template; its own keys (name, pose,
// active, tag, layer) override the copy's root. Object references in component
// fields are paths relative to the object holding the component ("Dragger/Club",
// "../Camera"); a path starting with "/" starts at the template's root.
//
// Other resource kinds (course descriptions) register an importer for their file
// ending that turns the file into template JSON; they load by path the same way.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/math.h"

namespace eng {

class Component;
class GameObject;
class Transform;
class Scene;

// A broken template: the message names the resource path and the reason.
class TemplateError : public std::runtime_error {
 public:
  TemplateError(const std::string& path, const std::string& reason)
      : std::runtime_error("template '" + path + "': " + reason) {}
};

class Resources {
 public:
  using Importer = std::function<nlohmann::json(const std::filesystem::path& file,
                                                const std::string& resourcePath)>;

  // Where resource paths are rooted; defaults to <source>/assets/resources, or
  // $MG_ASSETS_DIR/resources.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& root();
  // "course.json" -> importer: a file "X.course.json" loads as resource "X".
  static void RegisterImporter(std::string extension, Importer importer);

  static bool Exists(const std::string& path);
  // The template JSON (cached). Throws TemplateError when missing or unreadable.
  static const nlohmann::json& LoadTemplate(const std::string& path);
  // Adds or replaces a template in memory (tests, generated content).
  static void AddTemplate(const std::string& path, nlohmann::json tmpl);
  static void ClearCache();

  // Deep copies. Throws TemplateError on a broken template.
  static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
  static GameObject* Instantiate(const std::string& path, const Vec3& position,
                                 const Quat& rotation, Transform* parent = nullptr);
  // Builds an object tree from template JSON in the given scene (active if null).
  static GameObject* InstantiateJson(const nlohmann::json& tmpl, const std::string& pathForErrors,
                                     Transform* parent = nullptr, Scene* scene = nullptr);
  // Which components a copy keeps (all when empty).
  using ComponentFilter = std::function<bool(const Component&)>;
  // Serialises a live object tree into template JSON (reflected fields only).
  static nlohmann::json Serialize(const GameObject& root, const ComponentFilter& keep = {});
};

// Deep copy of a live object tree, like a template instantiation.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// Deep copy of a live tree made straight in another scene, with only the components
// `keep` accepts; nothing of it wakes in the original's scene. The copy's root stands
// at the original's world position and rotation, with the original's local scale.
GameObject* InstantiateInScene(const GameObject& original, Scene& scene,
                               const Resources::ComponentFilter& keep = {});

}  // namespace eng
