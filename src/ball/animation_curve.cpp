/*
 * Stores keyframes in time order and interpolates between neighbours. The constructor, AddKey and
 * MoveKey each restore that order, and Evaluate relies on it for its binary search. The codec
 * converts the keys to and from JSON and builds a read curve through the sorting constructor.
 */
#include "ball/animation_curve.h"

#include <algorithm>

namespace golf {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Giving both ends the line's own slope makes the cubic segment straight: (0, 0) to (2, 1) uses
  // 0.5. Equal times would divide by zero, so they get slope 0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void AnimationCurve::Sort() {
  // The stable sort leaves keys with equal times in the order they were added.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(const Keyframe& key) {
  keys_.push_back(key);
  Sort();
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  // The old key is removed before the search, so the returned index fits the final list. With keys
  // at 0, 1 and 2, moving key 0 to time 1.5 returns 1. A key with an equal time goes after the
  // existing one.
  keys_.erase(keys_.begin() + index);
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  return static_cast<int>(keys_.insert(at, key) - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  // These two exits also guarantee that the search below finds a key with a neighbour on each
  // side, so hi - 1 and hi are both valid.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  const auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(hi - 1);
  const Keyframe& b = *hi;
  const float dt = b.time - a.time;
  if (dt <= 0.f) return b.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time, hence the factor dt. Between (0.2, 0) with out tangent 0
  // and (1, 1.5) with in tangent 2, time 0.6 gives s 0.5 and 0.5 * 1.5 - 0.125 * 0.8 * 2 = 0.55.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace golf

namespace eng {

Json FieldCodec<golf::AnimationCurve>::Write(const golf::AnimationCurve& v, const RefContext*) {
  Json out = Json::array();
  for (const golf::Keyframe& k : v.keys())
    out.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
  return out;
}

void FieldCodec<golf::AnimationCurve>::Read(const Json& j, golf::AnimationCurve& v,
                                            const RefContext*) {
  if (!j.is_array()) throw FieldError("expected a list of keys [time, value, in, out]", j);
  // Keys are gathered in a local list, so a FieldError leaves v as it was.
  std::vector<golf::Keyframe> keys;
  for (const Json& k : j) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4))
      throw FieldError("a key is [time, value] or [time, value, inTangent, outTangent]", k);
    for (const Json& n : k)
      if (!n.is_number()) throw FieldError("a key holds numbers", k);
    // A two-number key keeps zero tangents, so the curve runs flat through it. Write puts out all
    // four numbers, so it comes back in the long form.
    golf::Keyframe key{k[0].get<float>(), k[1].get<float>(), 0.f, 0.f};
    if (k.size() == 4) {
      key.inTangent = k[2].get<float>();
      key.outTangent = k[3].get<float>();
    }
    keys.push_back(key);
  }
  v = golf::AnimationCurve(std::move(keys));
}

}  // namespace eng
