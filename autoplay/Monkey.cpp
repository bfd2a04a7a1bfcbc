#include "autoplay/Monkey.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "delivery/KeepInstanceAlive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "games/CompleteDialog.h"
#include "games/GamesMasterController.h"
#include "games/session/GameSession.h"
#include "grownups/ParentGate.h"
#include "grownups/SettingsDialog.h"
#include "topbar/TeacherDialog.h"

namespace Autoplay {

namespace {

using Controller = Games::GamesMasterController;

// A point inside what a child sees of a control, away from its very edge.
bool PointOn(const engine::GameObject& object, float u, float v, engine::Vector2& point) {
    if (!object.activeInHierarchy()) return false;
    auto rect = object.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::Rect box = rect->worldRect();
    if (box.width < 2 || box.height < 2) return false;
    point = {box.x + u * box.width, box.y + v * box.height};
    return true;
}

template <class T>
bool Showing(const engine::Ref<T>& dialog) {
    return dialog && dialog->Display();
}

}  // namespace

engine::Ref<Monkey> Monkey::Create(const MonkeyConfig& config) {
    auto object = engine::GameObject::Create("Monkey");
    object->AddComponent<KeepInstanceAlive>("Monkey");
    auto monkey = object->AddComponent<Monkey>();
    monkey->config = config;
    monkey->random_.seed(config.seed);
    return monkey;
}

void Monkey::Awake() {
    engine::DontDestroyOnLoad(gameObjectRef());
}

float Monkey::Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
}

engine::Vector2 Monkey::Anywhere() {
    // A little past the edges too: fingers slip off the screen.
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    return {Uniform(-0.02f * w, 1.02f * w), Uniform(-0.02f * h, 1.02f * h)};
}

// A child aims at what looks pressable as often as at nothing in particular: buttons, boxes to
// tick, lists to open, the parent gate's button to hold.
bool Monkey::SomeButton(engine::Vector2& centre, const std::string& tag) {
    std::vector<engine::Ref<engine::GameObject>> objects;
    if (!tag.empty()) {
        objects = engine::GameObject::FindGameObjectsWithTag(tag);
    } else {
        // A panel over the whole screen is all a child sees: its own controls are the ones to
        // press.
        engine::Transform* panel = Showing(gate_)       ? &gate_->transform()
                                   : Showing(settings_) ? &settings_->transform()
                                                        : nullptr;
        for (auto& control : engine::World::Current().FindObjectsOfType<engine::Selectable>())
            if (!panel || control->transform().IsChildOf(*panel))
                objects.push_back(control->gameObjectRef());
    }
    std::vector<engine::Vector2> points;
    for (auto& object : objects) {
        engine::Vector2 p;
        if (object && PointOn(*object, Uniform(0.1f, 0.9f), Uniform(0.1f, 0.9f), p))
            points.push_back(p);
    }
    if (points.empty()) return false;
    centre = points[std::uniform_int_distribution<size_t>(0, points.size() - 1)(random_)];
    return true;
}

// In a mini-game the things to poke are the game's own pieces: whatever a touch can find there.
bool Monkey::SomePiece(engine::Vector2& point) {
    if (!controller_) return false;
    auto it = controller_->GamesMap.find(controller_->ActiveGame);
    auto camera = engine::Camera::main();
    if (it == controller_->GamesMap.end() || !it->second || !camera) return false;
    std::vector<engine::Ref<engine::Collider2D>> pieces;
    for (auto& collider : it->second->gameObject().GetComponentsInChildren<engine::Collider2D>())
        if (collider->isActiveAndEnabled()) pieces.push_back(collider);
    if (pieces.empty()) return false;
    auto& piece = pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random_)];
    engine::Bounds box = piece->bounds();
    engine::Vector3 world{box.center.x + Uniform(-0.7f, 0.7f) * box.extents.x,
                          box.center.y + Uniform(-0.7f, 0.7f) * box.extents.y, 0};
    point = engine::Vector2(camera->WorldToScreenPoint(world));
    return true;
}

bool Monkey::Aim(engine::Vector2& at) {
    // Absorbed in a game: mostly its pieces, now and then the bar (the way back out among them).
    if (inSequence_ && !completing_) {
        float r = Uniform(0, 1);
        return (r < 0.7f && SomePiece(at)) || (r < 0.8f && SomeButton(at));
    }
    // Sent to the game scene: on the phase canvas it aims at the sounds until one opens it.
    if (aimAtSound_ && scene_.starts_with("Phase") && SomeButton(at, "GameStart")) return true;
    return Uniform(0, 1) < 0.5f && SomeButton(at);
}

void Monkey::Lift() {
    if (!down_) return;
    engine::Input::QueuePointerUp(at_);
    down_ = false;
}

void Monkey::ChildGesture() {
    float kind = Uniform(0, 1);
    bool hold = kind >= 0.85f;
    engine::Vector2 start;
    // What a child presses and keeps pressing is mostly something that looks pressable.
    bool aimed =
        hold && !(inSequence_ && !completing_) && Uniform(0, 1) < 0.6f && SomeButton(start);
    if (!aimed && !Aim(start)) start = Anywhere();
    engine::Input::QueuePointerDown(start);
    down_ = true;
    at_ = target_ = start;
    ++taps_;
    ++places_[place_].taps;
    if (kind < 0.55f) {
        releaseAt_ = now_;  // up on the next frame: a tap
    } else if (!hold) {
        ++drags_;
        if (!Aim(target_)) target_ = Anywhere();
        releaseAt_ = now_ + Uniform(0.15f, 1.5f);
    } else {
        ++holds_;
        releaseAt_ = now_ + Uniform(0.3f, 4.0f);  // long enough for a hold-to-open gate
    }
    nextGestureAt_ = releaseAt_ + Uniform(0.1f, 1.8f);
}

void Monkey::SpamBurst() {
    // Several fingers' worth in one frame: downs, moves and ups that need not pair up neatly.
    int events = std::uniform_int_distribution<int>(2, 7)(random_);
    for (int i = 0; i < events; ++i) {
        engine::Vector2 p;
        if (Uniform(0, 1) < 0.4f || !Aim(p)) p = Anywhere();
        float kind = Uniform(0, 1);
        if (!down_ || kind < 0.3f) {
            engine::Input::QueuePointerDown(p);
            down_ = true;
            ++taps_;
            ++places_[place_].taps;
        } else if (kind < 0.6f) {
            engine::Input::QueuePointerMove(p);
        } else {
            engine::Input::QueuePointerUp(p);
            down_ = false;
        }
        at_ = p;
    }
}

std::string Monkey::PlaceNow() {
    if (!dialog_) dialog_ = engine::World::Current().FindObjectOfType<Games::CompleteDialog>();
    if (!gate_) gate_ = engine::World::Current().FindObjectOfType<ParentGate>();
    if (!settings_) settings_ = engine::World::Current().FindObjectOfType<SettingsDialog>();
    if (!teacher_) teacher_ = engine::World::Current().FindObjectOfType<TopBar::TeacherDialog>();
    if (dialog_ && dialog_->Showing) return "CompleteDialog";
    if (Showing(gate_)) return "ParentGate";
    if (Showing(settings_)) return "SettingsDialog";
    if (Showing(teacher_)) return "TeacherDialog";
    if (inSequence_ && !completing_) return "Game/" + Controller::GameName(controller_->ActiveGame);
    return scene_;
}

void Monkey::FollowSequence() {
    if (scene_ != "Game") return;
    if (!controller_) controller_ = engine::World::Current().FindObjectOfType<Controller>();
    if (!controller_ || !controller_->Session || controller_->Session->Games.empty()) return;
    if (!inSequence_) {
        inSequence_ = true;
        completing_ = false;
        knowing_ = Uniform(0, 1) < config.knowingShare;
        Lift();
    }
    bool completing = controller_->Completing();
    if (completing && !completing_) {
        ++sequencesEnded_;
        Sequence& by = knowing_ ? byKnowing_ : byTapping_;
        ++by.ended;
        if (controller_->win)
            ++by.won;
        else if (controller_->SkipCount > 9)
            ++by.skipped;
        hands_.Cancel();
        player_ = nullptr;
    }
    completing_ = completing;
    round_ = completing ? ""
                        : Controller::GameName(controller_->ActiveGame) + "#" +
                              std::to_string(controller_->Session->Games.size());
}

// A child who knows the game: the game's own autoplayer player, through hands of the monkey's.
void Monkey::PlayKnowing() {
    long before = hands_.gestures();
    hands_.Feed(now_);
    if (!hands_.Busy()) {
        std::string name = Controller::GameName(controller_->ActiveGame);
        auto it = controller_->GamesMap.find(controller_->ActiveGame);
        auto game =
            it == controller_->GamesMap.end() ? engine::Ref<Games::VeltoGame>() : it->second;
        Turn turn{hands_,
                  random_,
                  [this] { return Uniform(0, 1) < config.wrongShare; },
                  controller_,
                  game,
                  Controller::ActiveGameStartbutton,
                  Controller::correctGraphemes,
                  Controller::Phase};
        if (round_ != playerRound_) {
            playerRound_ = round_;
            auto& player = players_[name];
            if (!player) player = MakeGamePlayer(name);
            player_ = player.get();
            if (player_) player_->BeginRound(turn);
        }
        if (player_) player_->Act(turn);
    }
    long made = hands_.gestures() - before;
    taps_ += made;
    places_[place_].taps += made;
}

bool Monkey::TapControl(const char* path) {
    engine::Vector2 centre;
    auto object = engine::GameObject::Find(path);
    if (!object || !PointOn(*object, 0.5f, 0.5f, centre)) return false;
    hands_.TapScreen(centre);
    hands_.Pause(0.3f);
    ++taps_;
    ++places_[place_].taps;
    return true;
}

// Grown-ups who know what they are doing, on the screens that need it: a teacher signs in on the
// enrolment screen (e-mail, password, consent, "Sign in as a teacher"), and on pupil login a child
// who knows its name waits for the class list and presses "Let's play!" for the pupil shown.
void Monkey::SignInKnowingly() {
    hands_.Feed(now_);
    if (hands_.Busy()) return;
    auto type = [](const std::string& text) {
        engine::World::Current().GetSubsystem<engine::UISystem>().QueueText(text);
    };
    // Headless, the game's clock runs far ahead of the network's: while someone waits for an
    // answer, each frame gives the network a few milliseconds of the wall clock too.
    constexpr double kPatience = 240;
    auto wait = [this] {
        engine::Http::Wait(5);
        if (now_ < signInUntil_)
            --signInStep_;
        else
            signInStep_ = -1;
    };
    bool enrol = scene_ == "Enroll";
    bool done = true;
    int step = signInStep_++;
    if (step == 0) {
        engine::Debug::Log(enrol ? "monkey: a teacher signs in on the enrolment screen"
                                 : "monkey: a pupil who knows its name signs in");
        signInUntil_ = now_ + kPatience;
        hands_.Pause(1.0f);  // the screen is read first
    } else if (enrol) {
        switch (step) {
            case 1:
                done = TapControl("Canvas/Panel/EmailAddress");
                break;
            case 2:
                type(config.teacherEmail);
                break;
            case 3:
                done = TapControl("Canvas/Panel/Password");
                break;
            case 4:
                type(config.teacherPassword);
                break;
            case 5:
                done = TapControl("Canvas/Panel/Consent");
                break;
            case 6:
                done = TapControl("Canvas/Panel/Teacher");
                signInUntil_ = now_ + kPatience;
                break;
            default: {
                // The answer: the next screen, or a line saying why not.
                auto error = engine::GameObject::Find("Canvas/Panel/ErrorText");
                auto text = error ? error->GetComponent<engine::Text>() : nullptr;
                if (text && !text->text.empty())
                    signInStep_ = -1;
                else
                    wait();
                return;
            }
        }
    } else if (step == 1) {
        // The class list has come when a name shows and the button can be pressed.
        auto button = engine::GameObject::Find("LoginCanvas/Panel/SignIn");
        auto control = button ? button->GetComponent<engine::Selectable>() : nullptr;
        auto names = engine::GameObject::Find("LoginCanvas/Panel/StudentDropdown");
        auto list = names ? names->GetComponent<engine::Dropdown>() : nullptr;
        if (!(control && control->IsInteractable() && list && !list->options.empty()))
            return wait();
        done = TapControl("LoginCanvas/Panel/SignIn");
        signInUntil_ = now_ + kPatience;
    } else {
        // Waits for the phase menu; a new scene ends the wait by itself.
        return wait();
    }
    if (!done) {
        engine::Debug::Log("monkey: the sign-in found no control at its step " +
                           std::to_string(step));
        signInStep_ = -1;
    }
}

void Monkey::Update() {
    now_ = engine::Time::timeAsDouble();
    double frame = lastFrame_ < 0 ? 0 : now_ - lastFrame_;
    lastFrame_ = now_;
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    if (scene != scene_) {
        scene_ = scene;
        scenesSeen_.insert(scene);
        down_ = false;  // a new scene starts with no finger of the old one down
        hands_.Cancel();
        controller_ = nullptr;
        inSequence_ = completing_ = knowing_ = false;
        player_ = nullptr;
        playerRound_.clear();
        round_.clear();
        if (scene_ == "Game") aimAtSound_ = false;
        // With a teacher's account the first visit to each screen is a knowing one, later ones
        // now and then.
        bool signIn = (scene_ == "Enroll" || scene_ == "PupilLogin") &&
                      !config.teacherEmail.empty() &&
                      (!knowingVisits_.count(scene_) || Uniform(0, 1) < config.grownUpShare);
        knowingVisits_.insert(scene_);
        signInStep_ = signIn ? 0 : -1;
    }
    // Once the loading scene has handed over, the content is there: off to the chosen scene.
    if (!started_ && !scene_.empty() && scene_ != "LoadBundles") {
        started_ = true;
        std::string start = config.startScene;
        if (start == "Game") {
            start = "Phase" + std::to_string(std::uniform_int_distribution<int>(1, 5)(random_));
            aimAtSound_ = true;
        }
        if (!start.empty() && start != "LoadBundles" && start != scene_) {
            engine::SceneManager::LoadScene(start);
            return;
        }
    }
    FollowSequence();
    place_ = PlaceNow();
    if (place_ == "ParentGate" && !gateUp_) grownUpAtGate_ = Uniform(0, 1) < config.grownUpShare;
    gateUp_ = place_ == "ParentGate";
    places_[place_].seconds += frame;

    std::string stretch = scene_ + "/" + round_;
    if (stretch != stretch_) {
        stretch_ = stretch;
        stretchSince_ = now_;
    }
    if (!stuck() && now_ - stretchSince_ > config.stuckSeconds) {
        stuckScene_ = round_.empty() ? scene_ : scene_ + " (" + round_ + ")";
        engine::Debug::LogError("monkey: the scene \"" + stuckScene_ + "\" did not change for " +
                                std::to_string(static_cast<int>(config.stuckSeconds)) +
                                " s of play");
        Lift();
        hands_.Cancel();
        if (onStuck) onStuck(stuckScene_);
        return;
    }
    if (stuck()) return;
    if (knowing_ && inSequence_ && !completing_) return PlayKnowing();
    if (signInStep_ >= 0) return SignInKnowingly();
    // The gate keeps children out by design; now and then a grown-up comes and holds its button
    // through, with no child's finger in between.
    if (grownUpAtGate_ && Showing(gate_)) {
        engine::Vector2 at;
        if (down_) return Lift();
        grownUpAtGate_ = false;
        if (gate_->Button &&
            PointOn(gate_->Button->gameObject(), Uniform(0.2f, 0.8f), Uniform(0.2f, 0.8f), at)) {
            engine::Input::QueuePointerDown(at);
            down_ = true;
            at_ = target_ = at;
            ++taps_;
            ++holds_;
            ++places_[place_].taps;
            releaseAt_ = now_ + ParentGate::kHoldSeconds + Uniform(0.2f, 1.0f);
            nextGestureAt_ = releaseAt_ + Uniform(0.5f, 1.5f);
            pace_ = Pace::Child;
            paceUntil_ = nextGestureAt_;
            return;
        }
    }

    if (now_ >= paceUntil_) {
        bool spam = pace_ == Pace::Child && Uniform(0, 1) < 0.25f;
        pace_ = spam ? Pace::Spam : Pace::Child;
        paceUntil_ = now_ + (spam ? Uniform(0.5f, 3.0f) : Uniform(5.0f, 25.0f));
        if (!spam) Lift();
    }
    if (pace_ == Pace::Spam) return SpamBurst();

    if (down_) {
        if (now_ >= releaseAt_) {
            engine::Input::QueuePointerUp(target_);
            at_ = target_;
            down_ = false;
        } else if (!(target_ == at_)) {
            // A finger glides towards where it is going, a step a frame.
            at_ = at_ + (target_ - at_) * 0.25f;
            engine::Input::QueuePointerMove(at_);
        }
        return;
    }
    if (now_ >= nextGestureAt_) ChildGesture();
}

std::string Monkey::Report() const {
    std::ostringstream out;
    for (const auto& [name, place] : places_) {
        if (name.empty()) continue;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.0f", place.seconds);
        out << "monkey: at " << name << ": " << place.taps << " taps in " << seconds
            << " s of play\n";
    }
    auto lost = [](const Sequence& s) { return s.ended - s.won - s.skipped; };
    out << "monkey: sequences: " << byKnowing_.won + byTapping_.won << " won, "
        << lost(byKnowing_) + lost(byTapping_) << " lost, "
        << byKnowing_.skipped + byTapping_.skipped
        << " skipped out (tapped at random: " << byTapping_.won << " won, " << lost(byTapping_)
        << " lost)\n";
    return out.str();
}

std::string Monkey::Summary() const {
    std::ostringstream out;
    out << "monkey: " << taps_ << " taps made (" << drags_ << " drags, " << holds_ << " held), "
        << scenesSeen_.size() << " scene" << (scenesSeen_.size() == 1 ? "" : "s") << " seen (";
    bool first = true;
    for (const auto& s : scenesSeen_) {
        out << (first ? "" : ", ") << s;
        first = false;
    }
    out << "), " << sequencesEnded_ << " sequence" << (sequencesEnded_ == 1 ? "" : "s") << " ended";
    return out.str();
}

}  // namespace Autoplay
