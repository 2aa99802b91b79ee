#pragma once
// Named layers 0..31 and layer masks (one bit per layer). The default table has the
// usual engine layers; a game names its own with LayerMask::SetLayerName.
//   int course = LayerMask::GetMask({"Default", "Ground"});
//   if (LayerMask::Contains(mask, go.layer)) ...
// In templates a mask is a number, or a list of layer names: ["Default", "Water"].

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflection.h"

namespace eng {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}  // NOLINT: implicit, like the engine's masks
  constexpr operator int() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0;
  }
  static constexpr bool Contains(int mask, int layer) { return LayerMask(mask).Contains(layer); }

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed layer or one out of range.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names are skipped.
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(const std::vector<std::string>& names);
  // Names a layer (8..31 are free for the game); an empty name clears it.
  static void SetLayerName(int layer, std::string name);
};

template <>
struct FieldCodec<LayerMask> {
  static constexpr bool kIsReference = false;
  static Json Write(const LayerMask& v, const RefContext*) { return v.value; }
  static void Read(const Json& j, LayerMask& v, const RefContext*);
};

}  // namespace eng
