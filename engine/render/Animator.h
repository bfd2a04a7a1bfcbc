#pragma once
// An animation controller reduced to what the game drives: named triggers, bool and float
// parameters, and optional poses (a trigger name mapped to a sprite that the object's sprite
// renderer shows for poseSeconds, then the resting sprite returns). Every fired trigger is recorded
// in order, so tests and the autoplayer can see what a mascot was asked to do.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

class Animator : public Component {
  public:
    std::map<std::string, SpritePtr> poses;
    // How long a pose shows; 0 keeps it until the next pose.
    float poseSeconds = 1.0f;
    // A pose's own length where it differs from poseSeconds (0 holds it until the next pose).
    std::map<std::string, float> poseLengths;
    // Triggers that end a held pose and bring the resting sprite back ("close the mouth"). A
    // timed pose plays out its time instead, the way an animation would run to its end. A timed
    // pose fired over a held one shows for its time, then the held one again.
    std::set<std::string> restTriggers;

    // A trigger stays set until the animator's next Update takes it, or until reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return pending_.count(name) > 0; }
    const std::vector<std::string>& firedTriggers() const { return fired_; }
    int FiredCount(const std::string& name) const;
    void ClearFiredTriggers() { fired_.clear(); }

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    // false for a name never set.
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;

    // The trigger whose pose shows now, or empty.
    const std::string& currentPose() const { return pose_; }

  protected:
    void Update() override;

  private:
    void EndPose();
    float LengthOf(const std::string& pose) const;

    std::set<std::string> pending_;
    std::set<std::string> takeNextUpdate_;
    std::vector<std::string> fired_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::string pose_;
    SpritePtr restSprite_;
    // The held pose a timed one is showing over, and its sprite, to return to afterwards.
    std::string heldUnder_;
    SpritePtr heldSprite_;
    double poseEnds_ = 0;
};

}  // namespace engine
