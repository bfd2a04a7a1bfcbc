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
#include "games/GamesMasterController.h"
#include "games/session/GameSession.h"

namespace Autoplay {

namespace {

using Controller = Games::GamesMasterController;

// Where a control is drawn, and whether a child could see and press it there.
bool Visible(const engine::Ref<engine::GameObject>& object, engine::Vector2& centre) {
    if (!object || !object->activeInHierarchy()) return false;
    auto rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::Rect box = rect->worldRect();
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
        if (std::find(labels.begin(), labels.end(), text) == labels.end()) continue;
        if (button->IsInteractable() && Visible(button->gameObjectRef(), centre)) return button;
    }
    return nullptr;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

}  // namespace

engine::Ref<AutoPlayer> AutoPlayer::Create(const AutoPlayConfig& config) {
    auto object = engine::GameObject::Create("AutoPlayer");
    // One autoplayer for the run, whichever scene comes first.
    object->AddComponent<KeepInstanceAlive>("AutoPlayer");
    auto player = object->AddComponent<AutoPlayer>();
    player->config = config;
    player->random_.seed(config.seed);
    return player;
}

void AutoPlayer::Awake() {
    engine::DontDestroyOnLoad(gameObjectRef());
}

bool AutoPlayer::WantWrong() {
    return share_(random_) < config.wrongShare;
}

int AutoPlayer::PhaseToPlay() {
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
    if (!retry || retry->transform().localScale().x == 0 || !Visible(retry, centre)) return;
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
    // The class list comes from the service; a child waits for their name to show.
    if (now_ - sceneSince_ < 1.0) return;
    auto label = engine::GameObject::Find("LoginCanvas/Panel/StudentDropdown/Label");
    auto text = label ? label->GetComponent<engine::Text>() : nullptr;
    std::string shown = text ? text->text : "";
    engine::Vector2 centre;
    auto signIn = engine::GameObject::Find("LoginCanvas/Panel/SignIn");
    auto button = signIn ? signIn->GetComponent<engine::Button>() : nullptr;
    if (shown != config.pupil || !button || !button->IsInteractable() || !Visible(signIn, centre)) {
        if (now_ - sceneSince_ > 30)
            Finish(false, "pupil login shows \"" + shown + "\", not the pupil \"" + config.pupil +
                              "\", after 30 s");
        return;
    }
    engine::Debug::Log("autoplay: signing in as " + config.pupil);
    hands_.TapControl(signIn);
    hands_.Pause(2.0f);
    Progress();
}

void AutoPlayer::OnPhaseSelect() {
    if (now_ - sceneSince_ < 1.0) return;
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
        for (auto& label : LabelsOf(*object))
            if (!label.empty()) c.spellings = Split(label);
        if (!c.spellings.empty()) choices.push_back(c);
    }
    if (choices.empty()) return Finish(false, "no sound buttons on \"" + scene_ + "\"");

    const Choice* chosen = nullptr;
    if (!config.sound.empty()) {
        for (auto& c : choices) {
            std::string key;
            for (auto& s : c.spellings)
                key += (key.empty() ? "" : "-") + s;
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
        if (recorded_ && last && config.stopOnDialogAfter >= 0 &&
            now_ - recordedAt_ >= config.stopOnDialogAfter)
            return Finish(true, "");
        if (recorded_) return;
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
    if (attempts != attemptsSeen_) {
        attemptsSeen_ = attempts;
        Progress();
    }
    if (session.Games.empty()) return;

    std::string name = Controller::GameName(controller->ActiveGame);
    auto game = controller->GamesMap.count(controller->ActiveGame)
                    ? controller->GamesMap[controller->ActiveGame]
                    : engine::Ref<Games::VeltoGame>();
    Turn turn{hands_,
              random_,
              [this] { return WantWrong(); },
              controller,
              game,
              Controller::ActiveGameStartbutton,
              Controller::correctGraphemes,
              Controller::Phase};

    if (name != gameName_ || session.Games.size() != round_) {
        gameName_ = name;
        round_ = session.Games.size();
        Progress();
        auto& player = players_[name];
        if (!player) player = MakeGamePlayer(name);
        if (!player) {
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
    int lost = static_cast<int>(results_.size()) - won - skipped;
    std::ostringstream out;
    out << "autoplay: " << results_.size() << " sequence" << (results_.size() == 1 ? "" : "s")
        << " (" << won << " won, " << lost << " lost, " << skipped << " skipped out), " << attempts
        << " attempts, " << right << " right, " << xp << " XP earned, " << hands_.gestures()
        << " taps and drags";
    return out.str();
}

}  // namespace Autoplay
