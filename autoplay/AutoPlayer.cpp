#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <sstream>

#include "delivery/KeepInstanceAlive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "games/GamesMasterController.h"
#include "games/session/GameSession.h"
#include "grownups/ParentGate.h"
#include "grownups/SettingsDialog.h"
#include "service/Accounts.h"

namespace Autoplay {

namespace {

using Controller = Games::GamesMasterController;

// Where a control is drawn, and whether a child could see and press it there.
bool Visible(const engine::Ref<engine::GameObject>& object, engine::Vector2& centre) {
    if (!object || !object->activeInHierarchy()) return false;
    auto rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::Rect box = rect->worldRect();
    // A box under 2 units on either side counts as not shown. The centre is written only when the
    // answer is true.
    if (box.width < 2 || box.height < 2) return false;
    centre = {box.x + box.width / 2, box.y + box.height / 2};
    return true;
}

// The texts a control shows, as one string per label.
std::vector<std::string> LabelsOf(const engine::GameObject& object) {
    std::vector<std::string> texts;
    for (auto& text : object.GetComponentsInChildren<engine::Text>())
        texts.push_back(text->text);
    return texts;
}

// The visible button that shows exactly this text.
engine::Ref<engine::Button> ButtonShowing(const std::string& text, engine::Vector2& centre) {
    for (auto& button : engine::World::Current().FindObjectsOfType<engine::Button>()) {
        auto labels = LabelsOf(button->gameObject());
        // The whole label must match, so looking for "1" does not find "10".
        if (std::find(labels.begin(), labels.end(), text) == labels.end()) continue;
        // A hidden or disabled button with the same text is passed over and the search goes on.
        if (button->IsInteractable() && Visible(button->gameObjectRef(), centre)) return button;
    }
    return nullptr;
}

engine::Ref<engine::Dropdown> DropdownAt(const std::string& path) {
    auto object = engine::GameObject::Find(path);
    return object ? object->GetComponent<engine::Dropdown>() : nullptr;
}

std::string TextAt(const std::string& path) {
    auto object = engine::GameObject::Find(path);
    auto text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "";
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    // Splits on runs of whitespace, so "ai  ay" gives two words and a blank text gives none.
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

}  // namespace

engine::Ref<AutoPlayer> AutoPlayer::Create(const AutoPlayConfig& config) {
    auto object = engine::GameObject::Create("AutoPlayer");
    // One autoplayer for the run, whichever scene comes first.
    object->AddComponent<KeepInstanceAlive>("AutoPlayer");
    // The config and the seed are set only once AddComponent has returned, so Awake must not rely
    // on them.
    auto player = object->AddComponent<AutoPlayer>();
    player->config = config;
    player->random_.seed(config.seed);
    return player;
}

void AutoPlayer::Awake() {
    engine::DontDestroyOnLoad(gameObjectRef());
}

bool AutoPlayer::WantWrong() {
    // With a share of 0 the comparison never holds; 0.2 asks for about one wrong answer in five.
    // Each call uses up a draw from random_, so an extra call changes all later choices of a
    // seeded run.
    return share_(random_) < config.wrongShare;
}

int AutoPlayer::PhaseToPlay() {
    // Anything outside 1 to 5, such as the default 0, means a random phase.
    if (config.phase >= 1 && config.phase <= 5) return config.phase;
    return std::uniform_int_distribution<int>(1, 5)(random_);
}

void AutoPlayer::Update() {
    if (finished_) return;
    now_ = engine::Time::timeAsDouble();
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = now_;
        hands_.Cancel();
        gameName_.clear();
        round_ = 0;
        recorded_ = false;
        enrolStep_ = 0;
        classesSeen_.clear();
        chores_.clear();
        submitted_ = false;
        Progress();
    }
    hands_.Feed(now_);
    if (hands_.Busy()) return;
    if (now_ - lastProgress_ > config.stallSeconds) {
        Finish(false, "no progress for " + std::to_string(static_cast<int>(config.stallSeconds)) +
                          " s in the scene \"" + scene_ + "\"");
        return;
    }
    Look();
}

void AutoPlayer::Look() {
    if (scene_ == "LoadBundles") return OnLoading();
    if (scene_ == "PhaseSelect") return OnPhaseSelect();
    if (scene_ == "Enroll") return OnEnroll();
    if (scene_ == "ChildPicker") return OnChildPicker();
    if (scene_.starts_with("Phase")) return OnPhaseCanvas();
    if (scene_ == "Game") return OnGame();
    if (scene_ == "PupilLogin") return OnPupilLogin();
    if (now_ - sceneSince_ > 3) Finish(false, "no way on from the scene \"" + scene_ + "\"");
}

void AutoPlayer::OnLoading() {
    auto retry = engine::GameObject::Find("Canvas/Retry");
    engine::Vector2 centre;
    // A Retry button scaled to 0 counts as hidden: loading is still under way, and only the stall
    // limit bounds the wait.
    if (!retry || retry->transform().localScale().x == 0 || !Visible(retry, centre)) return;
    // The count is never reset, so the three taps are for the whole run.
    if (retries_ >= 3)
        return Finish(false, "the content could not be loaded after 3 retries (no network?)");
    ++retries_;
    engine::Debug::Log("autoplay: tapping Retry");
    hands_.Pause(1.0f);
    hands_.TapControl(retry);
    hands_.Pause(2.0f);
    Progress();
}

void AutoPlayer::OnPupilLogin() {
    if (config.pupil.empty())
        return Finish(
            false,
            "this device is enrolled for a teacher and opened pupil login; the autoplayer "
            "plays as the explorer, as a pupil already signed in, or as the pupil named "
            "by --autoplay-pupil");
    if (now_ - sceneSince_ < 1.0) return;
    auto classes = DropdownAt("LoginCanvas/Panel/ClassDropdown");
    auto pupils = DropdownAt("LoginCanvas/Panel/StudentDropdown");
    if (!classes || !pupils) return Finish(false, "pupil login shows no class or name list");

    // The class list comes from the service; without it the screen offers to try again.
    if (classes->options.empty()) {
        auto retry = engine::GameObject::Find("LoginCanvas/Panel/TryAgain");
        engine::Vector2 centre;
        if (!retry || retry->transform().localScale().x == 0 || !Visible(retry, centre)) return;
        if (loginRetries_ >= 3)
            return Finish(false, "pupil login got no class list after 3 tries: \"" +
                                     TextAt("LoginCanvas/Panel/Message") + "\"");
        ++loginRetries_;
        engine::Debug::Log("autoplay: tapping Try again");
        hands_.Pause(2.0f);
        hands_.TapControl(retry);
        hands_.Pause(1.0f);
        Progress();
        return;
    }

    int found = -1;
    for (size_t i = 0; i < pupils->options.size(); ++i)
        if (pupils->options[i].text == config.pupil) found = static_cast<int>(i);
    if (found >= 0) {
        if (pupils->value() != found || pupils->IsExpanded()) return ChooseEntry(pupils, found);
        engine::Vector2 centre;
        auto signIn = engine::GameObject::Find("LoginCanvas/Panel/SignIn");
        auto button = signIn ? signIn->GetComponent<engine::Button>() : nullptr;
        if (!button || !button->IsInteractable() || !Visible(signIn, centre)) return;
        engine::Debug::Log("autoplay: signing in as " + config.pupil);
        hands_.TapControl(signIn);
        hands_.Pause(2.0f);
        Progress();
        return;
    }
    // Not in this class: the next class not yet looked through.
    if (pupils->IsExpanded()) {
        hands_.TapControl(pupils->gameObjectRef());
        return;
    }
    if (!classes->IsExpanded() &&
        std::find(classesSeen_.begin(), classesSeen_.end(), classes->value()) == classesSeen_.end())
        classesSeen_.push_back(classes->value());
    for (int i = 0; i < static_cast<int>(classes->options.size()); ++i)
        if (std::find(classesSeen_.begin(), classesSeen_.end(), i) == classesSeen_.end())
            return ChooseEntry(classes, i);
    Finish(false, "no pupil \"" + config.pupil + "\" in any of the " +
                      std::to_string(classes->options.size()) + " classes pupil login lists");
}

void AutoPlayer::ChooseEntry(const engine::Ref<engine::Dropdown>& dropdown, int index) {
    if (!dropdown->IsExpanded()) {
        hands_.TapControl(dropdown->gameObjectRef());
        hands_.Pause(0.5f);
        Progress();
        return;
    }
    auto list = dropdown->list();
    // A gliding list is watched until it rests.
    if (!list || list->speed() != 0) return;
    int first = list->firstWhollyShown(), last = list->lastWhollyShown();
    if (index >= first && index <= last) {
        if (auto item = dropdown->ItemButton(index)) {
            hands_.TapControl(item->gameObjectRef());
            hands_.Pause(0.5f);
            Progress();
        }
        return;
    }
    engine::Rect w = list->window();
    bool later = index > last;
    float rows = static_cast<float>(later ? index - last : first - index);
    float distance = rows * list->rowPixels();
    // Far off, a flick; near, a drag that stops where the entry comes into view.
    bool flick = distance > 2 * w.height;
    float reach =
        flick ? 0.6f * w.height : std::min(distance + 0.25f * list->rowPixels(), 0.8f * w.height);
    float x = w.x + 0.4f * w.width;
    // A finger moving up brings later entries into view.
    float fromY = later ? w.y + 0.1f * w.height : w.yMax() - 0.1f * w.height;
    engine::Vector2 from{x, fromY}, to{x, fromY + (later ? reach : -reach)};
    hands_.DragScreen(from, to, flick ? 6 : 20, flick ? 0.0f : 0.2f);
    hands_.Pause(0.3f);
    Progress();
}

void AutoPlayer::OpenEnrolment() {
    engine::Vector2 centre;
    auto login = engine::GameObject::Find(SettingsDialog::kLoginPath);
    auto entry = login ? login->GetComponent<engine::Button>() : nullptr;
    if (entry && entry->IsInteractable() && Visible(login, centre)) {
        engine::Debug::Log("autoplay: opening the sign-in for teachers");
        hands_.TapControl(login);
        hands_.Pause(1.0f);
        Progress();
        return;
    }
    // A grown-up holds the button the gate asks for.
    auto gateObject = engine::GameObject::Find("UIBar/ParentGate");
    auto parentGate = gateObject ? gateObject->GetComponent<ParentGate>() : nullptr;
    auto gate = parentGate && parentGate->Button ? parentGate->Button->gameObjectRef()
                                                 : engine::Ref<engine::GameObject>();
    if (gate && gateObject->transform().localScale().x != 0 && Visible(gate, centre)) {
        hands_.HoldControl(gate, ParentGate::kHoldSeconds + 0.5f);
        hands_.Pause(1.0f);
        Progress();
        return;
    }
    auto gear = engine::GameObject::Find("UIBar/Settings");
    if (gearTaps_ < 3 && gear && Visible(gear, centre)) {
        ++gearTaps_;
        hands_.TapControl(gear);
        hands_.Pause(1.0f);
        Progress();
        return;
    }
    Finish(false,
           "phase selection gave no way to the enrolment screen (gear, parent gate, "
           "sign-in)");
}

void AutoPlayer::OnTeacherEnroll() {
    if (now_ - sceneSince_ < 1.0) return;
    auto field = [](const char* name) { return engine::GameObject::Find(name); };
    switch (enrolStep_) {
        case 0:
            engine::Debug::Log("autoplay: a teacher signs in on the enrolment screen");
            hands_.TapControl(field("Canvas/Panel/EmailAddress"));
            hands_.Type(config.teacherEmail);
            hands_.TapControl(field("Canvas/Panel/Password"));
            hands_.Type(config.teacherPassword);
            break;
        case 1: {
            auto consent = field("Canvas/Panel/Consent");
            auto toggle = consent ? consent->GetComponent<engine::Toggle>() : nullptr;
            if (toggle && !toggle->isOn()) hands_.TapControl(consent);
            break;
        }
        case 2:
            hands_.TapControl(field("Canvas/Panel/Teacher"));
            enrolSentAt_ = now_;
            break;
        default: {
            // The answer: pupil login, or a line saying why not.
            std::string error = TextAt("Canvas/Panel/ErrorText");
            if (!error.empty()) return Finish(false, "the enrolment screen says \"" + error + "\"");
            return;
        }
    }
    ++enrolStep_;
    hands_.Pause(0.5f);
    Progress();
}

void AutoPlayer::OnPhaseSelect() {
    if (now_ - sceneSince_ < 1.0) return;
    // A teacher's device is enrolled first; pupil login follows.
    if (!config.teacherEmail.empty() && !Accounts::isLoggedIn()) return OpenEnrolment();
    if (FamilyChores()) return;
    phase_ = PhaseToPlay();
    engine::Vector2 centre;
    auto button = ButtonShowing(std::to_string(phase_), centre);
    if (!button)
        return Finish(false, "no button for phase " + std::to_string(phase_) + " on the menu");
    hands_.TapControl(button->gameObjectRef());
    hands_.Pause(1.0f);
    Progress();
}

void AutoPlayer::OnPhaseCanvas() {
    // A child waits for the canvas to settle; its buttons ignore taps for half a second.
    if (now_ - sceneSince_ < 1.0) return;
    // The canvas is where a finished sequence returns to, so this is the usual end of a run.
    if (static_cast<int>(results_.size()) >= config.sequences) return Finish(true, "");

    struct Choice {
        engine::Ref<engine::GameObject> object;
        std::vector<std::string> spellings;
        engine::Vector2 centre;
    };
    std::vector<Choice> choices;
    for (auto& object : engine::GameObject::FindGameObjectsWithTag("GameStart")) {
        Choice c{object, {}, {}};
        if (!Visible(object, c.centre)) continue;
        // The last label that is not empty wins; "a_e ai" becomes the spellings "a_e" and "ai".
        for (auto& label : LabelsOf(*object))
            if (!label.empty()) c.spellings = Split(label);
        if (!c.spellings.empty()) choices.push_back(c);
    }
    if (choices.empty()) return Finish(false, "no sound buttons on \"" + scene_ + "\"");

    // Points into choices, which must not change from here on.
    const Choice* chosen = nullptr;
    if (!config.sound.empty()) {
        for (auto& c : choices) {
            std::string key;
            for (auto& s : c.spellings)
                key += (key.empty() ? "" : "-") + s;
            // Brings the key into the form of the sound key: "a_e" and "ai" are joined to "a_e-ai"
            // and become "a?e-ai".
            std::replace(key.begin(), key.end(), '_', '?');
            if (key == config.sound || c.object->name() == config.sound) chosen = &c;
        }
        if (!chosen)
            return Finish(false,
                          "no button for the sound \"" + config.sound + "\" on \"" + scene_ + "\"");
    } else {
        chosen = &choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random_)];
    }
    spellings_ = chosen->spellings;
    // Skips the five letters of "Phase", so "Phase3" gives 3; stoi needs a number there.
    phase_ = std::stoi(scene_.substr(5));
    hands_.TapControl(chosen->object);
    hands_.Pause(1.0f);
    Progress();
}

void AutoPlayer::OnGame() {
    auto controller = engine::World::Current().FindObjectOfType<Controller>();
    if (!controller || !controller->Session) return;
    auto& session = *controller->Session;

    if (controller->Completing()) {
        bool last = static_cast<int>(results_.size()) >= config.sequences;
        // Works on the looks after the one that recorded the result: recorded at 100.0 with a
        // delay of 1.5, the run ends at 101.5 or just after. With a negative delay it ends on the
        // phase canvas instead.
        if (recorded_ && last && config.stopOnDialogAfter >= 0 &&
            now_ - recordedAt_ >= config.stopOnDialogAfter)
            return Finish(true, "");
        if (recorded_) return;
        // The dialog stays up for many frames, so this flag keeps the sequence from being stored
        // twice; only a scene change clears it.
        recorded_ = true;
        recordedAt_ = now_;
        auto result = ResultOf(session.ToJSON(), controller->win, controller->SkipCount > 9);
        results_.push_back(result);
        if (onSequence) onSequence(result);
        Progress();
        return;
    }

    size_t attempts = 0;
    for (auto& game : session.Games)
        attempts += game->Attempts.size();
    // Compared with != because the count also drops when a new session starts from 0.
    if (attempts != attemptsSeen_) {
        attemptsSeen_ = attempts;
        Progress();
    }
    if (session.Games.empty()) return;

    std::string name = Controller::GameName(controller->ActiveGame);
    // Asks count first, since operator[] would add an empty entry to the controller's map.
    auto game = controller->GamesMap.count(controller->ActiveGame)
                    ? controller->GamesMap[controller->ActiveGame]
                    : engine::Ref<Games::VeltoGame>();
    // Built anew on each look, so that it carries the current game and sound.
    Turn turn{hands_,
              random_,
              [this] { return WantWrong(); },
              controller,
              game,
              Controller::ActiveGameStartbutton,
              Controller::correctGraphemes,
              Controller::Phase};

    // The name alone would miss the same game coming twice in a row; the number of games in the
    // session, say 2 and then 3, tells the rounds apart.
    if (name != gameName_ || session.Games.size() != round_) {
        gameName_ = name;
        round_ = session.Games.size();
        Progress();
        // Players are kept by name and reused, which is why BeginRound must drop the last round's
        // plans.
        auto& player = players_[name];
        if (!player) player = MakeGamePlayer(name);
        if (!player) {
            // A game without a player is logged once per name. Nothing is played then, and the
            // stall limit ends the run if the game stays.
            if (std::find(unplayable_.begin(), unplayable_.end(), name) == unplayable_.end()) {
                unplayable_.push_back(name);
                engine::Debug::LogError("autoplay: no player for the game " + name);
            }
            return;
        }
        player->BeginRound(turn);
    }
    auto it = players_.find(name);
    if (it != players_.end() && it->second) it->second->Act(turn);
}

void AutoPlayer::Finish(bool ok, const std::string& why) {
    if (finished_) return;
    // Set before onFinished is called, so a call back into Finish does nothing.
    finished_ = true;
    hands_.Cancel();
    if (!ok) engine::Debug::LogError("autoplay: " + why);
    if (onFinished) onFinished(ok, why);
}

SequenceResult AutoPlayer::ResultOf(const engine::JsonNode& record, bool won, bool skippedOut) {
    return ReadSequenceResult(record, won, skippedOut);
}

std::string AutoPlayer::Summary() const {
    int won = 0, attempts = 0, right = 0, xp = 0, skipped = 0;
    for (auto& r : results_) {
        won += r.won;
        skipped += r.skippedOut;
        attempts += r.attempts;
        right += r.right;
        if (r.won) xp += r.xp;
    }
    // Lost is what remains: 5 sequences with 3 won and 1 skipped out leave 1. This needs won and
    // skippedOut never to be set together.
    int lost = static_cast<int>(results_.size()) - won - skipped;
    std::ostringstream out;
    out << "autoplay: " << results_.size() << " sequence" << (results_.size() == 1 ? "" : "s")
        << " (" << won << " won, " << lost << " lost, " << skipped << " skipped out), " << attempts
        << " attempts, " << right << " right, " << xp << " XP earned, " << hands_.gestures()
        << " taps and drags";
    return out.str();
}

}  // namespace Autoplay
