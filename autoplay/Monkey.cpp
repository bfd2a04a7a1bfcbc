#include "autoplay/Monkey.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "delivery/KeepInstanceAlive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "games/GamesMasterController.h"

namespace Autoplay {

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

// A child aims at what looks pressable as often as at nothing in particular.
bool Monkey::SomeButton(engine::Vector2& centre) {
    std::vector<engine::Vector2> centres;
    for (auto& button : engine::World::Current().FindObjectsOfType<engine::Button>()) {
        auto object = button->gameObjectRef();
        if (!object || !object->activeInHierarchy()) continue;
        auto rect = object->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        engine::Rect box = rect->worldRect();
        if (box.width < 2 || box.height < 2) continue;
        centres.push_back(
            {box.x + Uniform(0.1f, 0.9f) * box.width, box.y + Uniform(0.1f, 0.9f) * box.height});
    }
    if (centres.empty()) return false;
    centre = centres[std::uniform_int_distribution<size_t>(0, centres.size() - 1)(random_)];
    return true;
}

void Monkey::Lift() {
    if (!down_) return;
    engine::Input::QueuePointerUp(at_);
    down_ = false;
}

void Monkey::ChildGesture() {
    engine::Vector2 start;
    if (Uniform(0, 1) < 0.5f || !SomeButton(start)) start = Anywhere();
    float kind = Uniform(0, 1);
    engine::Input::QueuePointerDown(start);
    down_ = true;
    at_ = target_ = start;
    ++taps_;
    if (kind < 0.55f) {
        releaseAt_ = now_;  // up on the next frame: a tap
    } else if (kind < 0.85f) {
        ++drags_;
        if (Uniform(0, 1) < 0.5f || !SomeButton(target_)) target_ = Anywhere();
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
        if (Uniform(0, 1) < 0.4f || !SomeButton(p)) p = Anywhere();
        float kind = Uniform(0, 1);
        if (!down_ || kind < 0.3f) {
            engine::Input::QueuePointerDown(p);
            down_ = true;
            ++taps_;
        } else if (kind < 0.6f) {
            engine::Input::QueuePointerMove(p);
        } else {
            engine::Input::QueuePointerUp(p);
            down_ = false;
        }
        at_ = p;
    }
}

void Monkey::Update() {
    now_ = engine::Time::timeAsDouble();
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = now_;
        scenesSeen_.insert(scene);
        wasCompleting_ = false;
    }
    if (auto controller =
            engine::World::Current().FindObjectOfType<Games::GamesMasterController>()) {
        bool completing = controller->Completing();
        if (completing && !wasCompleting_) ++sequencesEnded_;
        wasCompleting_ = completing;
    }
    if (!stuck() && now_ - sceneSince_ > config.stuckSeconds) {
        stuckScene_ = scene_;
        engine::Debug::LogError("monkey: the scene \"" + scene_ + "\" did not change for " +
                                std::to_string(static_cast<int>(config.stuckSeconds)) +
                                " s of play");
        Lift();
        if (onStuck) onStuck(scene_);
        return;
    }
    if (stuck()) return;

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
