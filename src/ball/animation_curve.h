#pragma once
// A curve through keyframes (time, value, in and out tangents), evaluated with cubic
// Hermite segments between keys and held flat before the first and after the last.
// Templates write it as a list of keys:
//   "forceCurve": [[0, 0, 0, 0], [0.2, 0, 0, 0], [1, 1.5, 2, 0]]
// each [time, value] or [time, value, inTangent, outTangent].

#include <vector>

#include "platform/core/reflection.h"

namespace golf {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight rise from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  int length() const { return static_cast<int>(keys_.size()); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  // Replaces key `index` and keeps the keys in time order; returns the key's new
  // index (-1 when index is out of range).
  int MoveKey(int index, const Keyframe& key);
  void AddKey(const Keyframe& key);

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

}  // namespace golf

namespace eng {
template <>
struct FieldCodec<golf::AnimationCurve> {
  static constexpr bool kIsReference = false;
  static Json Write(const golf::AnimationCurve& v, const RefContext*);
  static void Read(const Json& j, golf::AnimationCurve& v, const RefContext*);
};
}  // namespace eng
