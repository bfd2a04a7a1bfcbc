/*
 * Builds and evaluates curves from keys held in strictly increasing time order. The constructor,
 * the factories and SetKeys all go through AddKey, which keeps that order, and Evaluate relies on
 * it for its binary search and its division by the key distance.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Errors.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; the second key then replaces the first, leaving a single
    // key.
    float slope = t1 == t0 ? 0 : (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

// Input may be unsorted, and of several keys at one time the last wins.
void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_.clear();
    for (auto& k : keys)
        AddKey(k);
}

int AnimationCurve::AddKey(Keyframe key) {
    // Finds the first key not earlier than the new one, which is either the key to replace or the
    // place to insert.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length())
        throw OutOfRange("No key " + std::to_string(index) + " in the curve");
    keys_.erase(keys_.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    if (index < 0 || index >= length())
        throw OutOfRange("No key " + std::to_string(index) + " in the curve");
    return keys_[static_cast<size_t>(index)];
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The checks above leave time strictly between the first and last key, so next always has a
    // key before it and is never the end.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // An infinite tangent would turn the sum below into infinity or NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float dt = b.time - a.time;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, so dt scales them to the segment. EaseInOut(0, 0, 2,
    // 10) at time 0.5 has s 0.25 and h01 0.15625, giving 1.5625.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
