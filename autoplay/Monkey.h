#pragma once
// A clumsy child at the screen: random taps, drags, presses held and let go, at a child's pace and
// in bursts of several a frame, anywhere on the screen and on whatever button shows, on every
// scene it reaches. A watchdog calls the run stuck when one scene lasts a long stretch of play
// although the monkey keeps tapping its buttons: a child would be left there.

#include <functional>
#include <random>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Autoplay {

struct MonkeyConfig {
    uint32_t seed = 1;
    // Game time one scene may last before the run counts as stuck.
    float stuckSeconds = 300;
};

class Monkey : public engine::Component {
  public:
    MonkeyConfig config;
    // Told once, when a scene has lasted longer than config.stuckSeconds.
    std::function<void(const std::string& scene)> onStuck;

    // Makes the persistent object that carries the monkey.
    static engine::Ref<Monkey> Create(const MonkeyConfig& config);

    long taps() const { return taps_; }
    long drags() const { return drags_; }
    long holds() const { return holds_; }
    int sequencesEnded() const { return sequencesEnded_; }
    const std::set<std::string>& scenesSeen() const { return scenesSeen_; }
    bool stuck() const { return !stuckScene_.empty(); }
    const std::string& stuckScene() const { return stuckScene_; }
    // "monkey: 812 taps made (96 drags, 40 held), 7 scenes seen (Game, LoadBundles, ...),
    // 3 sequences ended"
    std::string Summary() const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    enum class Pace { Child, Spam };
    engine::Vector2 Anywhere();
    bool SomeButton(engine::Vector2& centre);
    void ChildGesture();
    void SpamBurst();
    void Lift();
    float Uniform(float low, float high);

    std::mt19937 random_;
    Pace pace_ = Pace::Child;
    double now_ = 0;
    double paceUntil_ = 0;
    double nextGestureAt_ = 0;
    std::string scene_;
    double sceneSince_ = 0;
    std::set<std::string> scenesSeen_;
    std::string stuckScene_;
    // A gesture under way: the finger is down, moving towards target until releaseAt.
    bool down_ = false;
    engine::Vector2 at_, target_;
    double releaseAt_ = 0;
    bool wasCompleting_ = false;
    long taps_ = 0, drags_ = 0, holds_ = 0;
    int sequencesEnded_ = 0;
};

}  // namespace Autoplay
