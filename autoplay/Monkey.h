#pragma once
// A clumsy child at the screen: random taps, drags, presses held and let go, at a child's pace and
// in bursts of several a frame, anywhere on the screen and on whatever button shows, on every
// scene it reaches. In a sequence of mini-games it is absorbed in the game: it pokes and drags the
// game's own pieces far more often than the bar's buttons, and now and then it is a child who
// knows the game and plays a whole sequence through the game's autoplayer player, with some wrong
// answers, so that sequences end by lives running out and by being won, and every game of the
// sequence is reached. A watchdog calls the run stuck when one scene (in the game scene: one
// round of one game) lasts a long stretch of play although the monkey keeps tapping: a child
// would be left there.

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "autoplay/GamePlayer.h"
#include "autoplay/PointerHands.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class ParentGate;
class SettingsDialog;
namespace Games {
class CompleteDialog;
class GamesMasterController;
}  // namespace Games
namespace TopBar {
class TeacherDialog;
}

namespace Autoplay {

struct MonkeyConfig {
    uint32_t seed = 1;
    // Game time one scene, or one round of a mini-game, may last before the run counts as stuck.
    float stuckSeconds = 300;
    // The scene to play from once the loading scene has loaded the content ("" or "LoadBundles":
    // the road as a child starts it). "Game" opens a phase canvas and starts one of its sounds.
    std::string startScene;
    // Share of sequences played by a child who knows the games, and the share of that child's
    // answers that are wrong all the same; the other sequences are tapped at random.
    float knowingShare = 0.4f;
    float wrongShare = 0.3f;
    // Share of the parent gate's openings at which a grown-up holds its button through, and of
    // the visits to the enrolment screen at which a teacher who knows these signs in (when both
    // are given: the pupils' road, sign-in and sequences that go to the service).
    float grownUpShare = 0.3f;
    std::string teacherEmail, teacherPassword;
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

    // Where the child was: a scene, a mini-game of the game scene ("Game/Hangman") or a dialog
    // over a scene ("CompleteDialog", "ParentGate", "SettingsDialog", "TeacherDialog").
    struct Place {
        long taps = 0;
        double seconds = 0;
    };
    const std::map<std::string, Place>& places() const { return places_; }
    // One line per place, "monkey: at Game/Hangman: 120 taps in 95 s of play", and one of how the
    // sequences ended, "monkey: sequences: 2 won, 5 lost, 0 skipped out (at random: 0 won, 4
    // lost)".
    std::string Report() const;
    // "monkey: 812 taps made (96 drags, 40 held), 7 scenes seen (Game, LoadBundles, ...),
    // 3 sequences ended"
    std::string Summary() const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    enum class Pace { Child, Spam };
    struct Sequence {
        bool knowing = false;
        int ended = 0, won = 0, skipped = 0;
    };
    engine::Vector2 Anywhere();
    bool SomeButton(engine::Vector2& centre, const std::string& tag = "");
    bool SomePiece(engine::Vector2& centre);
    bool Aim(engine::Vector2& at);
    void ChildGesture();
    void SpamBurst();
    void Lift();
    float Uniform(float low, float high);
    std::string PlaceNow();
    // The game scene's round: the controller and whether a sequence is being played.
    void FollowSequence();
    void PlayKnowing();
    bool TapControl(const char* path);
    void SignInKnowingly();

    std::mt19937 random_;
    Pace pace_ = Pace::Child;
    double now_ = 0;
    double lastFrame_ = -1;
    double paceUntil_ = 0;
    double nextGestureAt_ = 0;
    std::string scene_;
    std::string stretch_;  // the scene, and in the game scene the sequence and round too
    double stretchSince_ = 0;
    std::set<std::string> scenesSeen_;
    std::map<std::string, Place> places_;
    std::string place_;
    std::string stuckScene_;
    bool started_ = false;
    bool aimAtSound_ = false;
    bool gateUp_ = false, grownUpAtGate_ = false;
    // The next step of SignInKnowingly, -1 when nobody who knows is at the screen.
    int signInStep_ = -1;
    double signInUntil_ = 0;
    std::set<std::string> knowingVisits_;
    // A gesture under way: the finger is down, moving towards target until releaseAt.
    bool down_ = false;
    engine::Vector2 at_, target_;
    double releaseAt_ = 0;
    long taps_ = 0, drags_ = 0, holds_ = 0;
    int sequencesEnded_ = 0;
    // The sequence in the game scene.
    engine::Ref<Games::GamesMasterController> controller_;
    bool inSequence_ = false;
    bool completing_ = false;
    bool knowing_ = false;
    std::string round_, playerRound_;
    Sequence byKnowing_, byTapping_;
    PointerHands hands_;
    std::map<std::string, std::unique_ptr<GamePlayer>> players_;
    GamePlayer* player_ = nullptr;
    // The dialogs that cover a scene, looked up again whenever one has gone.
    engine::Ref<Games::CompleteDialog> dialog_;
    engine::Ref<ParentGate> gate_;
    engine::Ref<SettingsDialog> settings_;
    engine::Ref<TopBar::TeacherDialog> teacher_;
};

}  // namespace Autoplay
