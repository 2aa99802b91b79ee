/*
 * Keeps one process-wide table of 32 layer names and turns names into layer numbers and bit masks.
 * Lookups, masks and the JSON reader share that table, so a game has to name its layers before it
 * reads masks that use those names. A reset hook restores the default names.
 */
#include "platform/physics/layer_mask.h"

#include <array>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"

namespace eng {

namespace {
std::array<std::string, 32> DefaultNames() {
  std::array<std::string, 32> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}
// A static local is built on first use, so other static initialisers can call this too.
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = DefaultNames();
  return names;
}
ResetHook resetLayers{"LayerMask names", [] { Names() = DefaultNames(); }};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  // When two layers share a name, the lower number wins.
  if (name.empty()) return -1;
  auto& names = Names();
  for (int i = 0; i < 32; ++i)
    if (names[size_t(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names()[size_t(layer)];
}

// {"Default", "Water"} gives bits 0 and 4, so 1 | 16 = 17.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names)
    if (int l = LayerMask::NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
  int mask = 0;
  for (const std::string& n : names)
    if (int l = LayerMask::NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    Log::Error("physics", "SetLayerName: layer ", layer, " is outside 0..31");
    return;
  }
  Names()[size_t(layer)] = std::move(name);
}

// A bare number is the whole mask, but a number in a list is a layer: 17 and [0, 4] mean the same.
// The mask is stored only after the list has been read, so a bad entry throws with v unchanged.
void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, const RefContext*) {
  if (j.is_number_integer()) {
    v.value = static_cast<int>(j.get<long long>());
  } else if (j.is_array()) {
    int mask = 0;
    for (const Json& e : j) {
      if (e.is_number_integer()) {
        // The & 31 keeps the shift in range; 33 wraps to layer 1.
        mask |= 1 << (e.get<int>() & 31);
      } else if (e.is_string()) {
        int l = LayerMask::NameToLayer(e.get<std::string>());
        if (l < 0) throw FieldError("unknown layer name", e);
        mask |= 1 << l;
      } else {
        throw FieldError("expected a layer name or number", e);
      }
    }
    v.value = mask;
  } else if (j.is_string()) {
    int l = LayerMask::NameToLayer(j.get<std::string>());
    if (l < 0) throw FieldError("unknown layer name", j);
    v.value = 1 << l;
  } else {
    throw FieldError("expected a layer mask (number or list of layer names)", j);
  }
}

}  // namespace eng
