#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void Animator::SetTrigger(const std::string& name) {
    pending_.insert(name);
    fired_.push_back(name);
    if (restTriggers.count(name)) {
        // A held pose under a passing timed one is let go too, so the timed one ends at rest.
        heldUnder_.clear();
        heldSprite_.reset();
        if (!pose_.empty() && LengthOf(pose_) <= 0) EndPose();
        return;
    }
    auto it = poses.find(name);
    if (it == poses.end()) return;
    auto renderer = GetComponent<SpriteRenderer>();
    if (!renderer) {
        Debug::LogError("Animator on '" + gameObject().name() + "' has a pose for '" + name +
                        "' but no sprite renderer to show it");
        return;
    }
    if (pose_.empty()) restSprite_ = renderer->sprite;
    bool held = LengthOf(name) <= 0;
    if (held) {
        heldUnder_.clear();
        heldSprite_.reset();
    } else if (!pose_.empty() && LengthOf(pose_) <= 0) {
        // A blink over an open mouth: the mouth is open again once the blink is over.
        heldUnder_ = pose_;
        heldSprite_ = renderer->sprite;
    }
    renderer->sprite = it->second;
    pose_ = name;
    poseEnds_ = Time::timeAsDouble() + LengthOf(name);
}

float Animator::LengthOf(const std::string& pose) const {
    auto it = poseLengths.find(pose);
    return it == poseLengths.end() ? poseSeconds : it->second;
}

void Animator::ResetTrigger(const std::string& name) {
    pending_.erase(name);
    takeNextUpdate_.erase(name);
}

int Animator::FiredCount(const std::string& name) const {
    return static_cast<int>(std::count(fired_.begin(), fired_.end(), name));
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::Update() {
    // Triggers set before this frame are taken now, the way a transition would use them up.
    for (auto& name : takeNextUpdate_)
        pending_.erase(name);
    takeNextUpdate_ = pending_;
    if (!pose_.empty() && LengthOf(pose_) > 0 && Time::timeAsDouble() + 1e-9 >= poseEnds_)
        EndPose();
}

void Animator::EndPose() {
    auto renderer = GetComponent<SpriteRenderer>();
    if (!heldUnder_.empty() && LengthOf(pose_) > 0) {
        if (renderer) renderer->sprite = heldSprite_;
        pose_ = heldUnder_;
        heldUnder_.clear();
        heldSprite_.reset();
        return;
    }
    if (renderer) renderer->sprite = restSprite_;
    restSprite_.reset();
    pose_.clear();
}

}  // namespace engine
