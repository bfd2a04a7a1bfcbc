#pragma once
// Plays the game as a child would, through the pointer only: from the loading screen to phase
// selection, a phase's canvas and one of its sounds, then in the game scene each mini-game through
// the player registered for it (GamePlayer.h). It keeps the record of every finished sequence.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "autoplay/GamePlayer.h"
#include "autoplay/PointerHands.h"
#include "autoplay/SequenceResult.h"
#include "engine/core/Component.h"
#include "engine/json/JsonNode.h"
#include "engine/ui/Dropdown.h"

namespace Autoplay {

struct AutoPlayConfig {
    int sequences = 1;
    // Share of answers given wrong on purpose, 0 to 1.
    float wrongShare = 0.2f;
    // 0: a phase drawn at random for each sequence.
    int phase = 0;
    // Empty: a sound drawn at random from the canvas.
    std::string sound;
    // On pupil login (a device enrolled for a teacher), signs in as this pupil: it chooses the
    // class that has them and scrolls the name list to them, as a finger would. Empty: pupil
    // login ends the run, since a sequence played there would be stored as a real pupil's work.
    std::string pupil;
    // On a device not yet enrolled, the teacher whose account enrols it: through the gear, the
    // parent gate and the enrolment screen, consent ticked. Empty: the device stays as it is.
    std::string teacherEmail;
    std::string teacherPassword;
    // A parent's account: a device not yet enrolled registers as that parent (gear, gate, the
    // Enroll screen with consent ticked) before it plays. Empty: no registration.
    std::string parentEmail;
    std::string parentPassword;
    // On a family's device, plays as this child, adding them in the settings dialog when the
    // family has no child of that name. Empty: whichever child plays.
    std::string child;
    uint32_t seed = 1;
    // With no progress for this long (game time) the run is given up.
    float stallSeconds = 240;
    // Ends the run on the last sequence's completion dialog, this long after it shows, instead of
    // on the phase canvas it returns to (for a screenshot of the dialog). Negative: off.
    float stopOnDialogAfter = -1;
};

class AutoPlayer : public engine::Component {
  public:
    AutoPlayConfig config;
    // Told of every finished sequence, once its result is known.
    std::function<void(const SequenceResult&)> onSequence;
    // Told once: true when every asked-for sequence was played, false (with why) when the run
    // could not go on.
    std::function<void(bool ok, const std::string& why)> onFinished;

    // Makes the persistent object that carries the autoplayer.
    static engine::Ref<AutoPlayer> Create(const AutoPlayConfig& config);

    const std::vector<SequenceResult>& results() const { return results_; }
    bool finished() const { return finished_; }
    // "autoplay: 3 sequences (2 won, 1 lost), 48 attempts, 41 right, 22 XP, 812 taps and drags"
    std::string Summary() const;
    static SequenceResult ResultOf(const engine::JsonNode& record, bool won, bool skippedOut);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Look();
    void OnLoading();
    void OnPhaseSelect();
    void OnPupilLogin();
    // The enrolment screen as the teacher of --autoplay-teacher fills it in.
    void OnTeacherEnroll();
    // From phase selection to the enrolment screen: the gear, the gate held, the sign-in entry.
    void OpenEnrolment();
    // One step of choosing a drop-down's entry: open it, scroll it towards the entry with a
    // finger, tap the entry once it is wholly in view.
    void ChooseEntry(const engine::Ref<engine::Dropdown>& list, int index);
    // The grown-ups' chores of a family's device, on phase selection: true while one runs.
    bool FamilyChores();
    void OnEnroll();
    void OnChildPicker();
    // Queues the gestures that open the settings dialog through the gate.
    void OpenSettings();
    void OnPhaseCanvas();
    void OnGame();
    void Finish(bool ok, const std::string& why);
    void Progress() { lastProgress_ = now_; }
    bool WantWrong();
    int PhaseToPlay();

    PointerHands hands_;
    std::mt19937 random_;
    std::uniform_real_distribution<float> share_{0.0f, 1.0f};
    std::vector<SequenceResult> results_;
    std::string scene_;
    double sceneSince_ = 0;
    double now_ = 0;
    double lastProgress_ = 0;
    int retries_ = 0;
    int loginRetries_ = 0;
    int gearTaps_ = 0;
    int enrolStep_ = 0;
    double enrolSentAt_ = 0;
    // Classes whose names were looked through for the pupil.
    std::vector<int> classesSeen_;
    int phase_ = 0;  // the phase being played
    bool recorded_ = false;
    double recordedAt_ = 0;
    bool finished_ = false;
    // The game being played and its round (the number of games in the session when it began).
    std::string gameName_;
    size_t round_ = 0;
    size_t attemptsSeen_ = 0;
    std::unique_ptr<GamePlayer> player_;
    std::map<std::string, std::unique_ptr<GamePlayer>> players_;
    std::vector<std::string> unplayable_;
    std::vector<std::string> spellings_;
    // Grown-up steps queued one after another; each returns false when its control is missing.
    std::deque<std::pair<std::string, std::function<bool()>>> chores_;
    bool submitted_ = false;
    // When the autoplayer began waiting for the family's first sync, or -1.
    double familySyncSince_ = -1;
};

}  // namespace Autoplay
